#pragma once

#include "ol/errors/OLError.h"

// Errors caused by bad or unreadable data.
class OLDataError : public OLError {
 public:
  explicit OLDataError(const char* text) : OLError(text) {}
  explicit OLDataError(const OLMessageText& text) : OLError(text) {}
};
