#pragma once

#include "ol/strings/OLCString.h"

// The class name of a persistable class, as the class factory keys it. Copies share
// their rep like any narrow string.
class OLStringID : public OLCString {
 public:
  OLStringID() = default;
  OLStringID(const char* name) : OLCString(name) {}
  explicit OLStringID(const OLCString& name) : OLCString(name) {}
};
