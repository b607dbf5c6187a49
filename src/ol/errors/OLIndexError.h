#pragma once

#include <cstdint>

#include "ol/errors/OLLogicError.h"

// The index value that means "no position"; using it as an index is an error of its own.
inline constexpr uint32_t OL_NPOS = 0xFFFFFFFFu;

// An index outside the bounds of a string, list, vector or collection.
class OLIndexError : public OLLogicError {
 public:
  explicit OLIndexError(const char* text) : OLLogicError(text) {}
  explicit OLIndexError(const OLMessageText& text) : OLLogicError(text) {}
};
