#pragma once

#include <cstdint>

#include "ol/strings/BasicStringSlice.h"
#include "ol/strings/OLWString.h"

// A view of a range of an OLWString. Assigning to it replaces that range of the string.
class OLWStringSlice : public ol::BasicStringSlice<OLWStringSlice, OLWString, char16_t> {
 public:
  using BasicStringSlice::BasicStringSlice;
  using BasicStringSlice::operator=;

  // [INDEX] with the index (OL_NPOS shows as 4294967295) and the slice length.
  static void RaiseIndex(uint32_t index, uint32_t length);
};
