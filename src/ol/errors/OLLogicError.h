#pragma once

#include "ol/errors/OLError.h"

// Errors caused by a wrong use of the library.
class OLLogicError : public OLError {
 public:
  explicit OLLogicError(const char* text) : OLError(text) {}
  explicit OLLogicError(const OLMessageText& text) : OLError(text) {}
};
