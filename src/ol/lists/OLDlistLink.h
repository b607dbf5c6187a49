#pragma once

// The link embedded in every element of an OLIntrusiveDlist.
struct OLDlistLink {
  OLDlistLink* next = nullptr;
  OLDlistLink* prev = nullptr;
};
