#pragma once

#include <cstdint>

#include "ol/strings/BasicStringSlice.h"
#include "ol/strings/OLCString.h"

// A view of a range of an OLCString. Assigning to it replaces that range of the string.
class OLCStringSlice : public ol::BasicStringSlice<OLCStringSlice, OLCString, char> {
 public:
  using BasicStringSlice::BasicStringSlice;
  using BasicStringSlice::operator=;

  // [NPOSINDEX] for OL_NPOS, [INDEXERR] with the index and the slice length otherwise.
  static void RaiseIndex(uint32_t index, uint32_t length);
};
