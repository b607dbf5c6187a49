#pragma once

// The link embedded at the start of every element of an OLIntrusiveSlist.
struct OLSlistLink {
  OLSlistLink* next = nullptr;
};
