#pragma once

#include "ol/errors/OLMessageText.h"

// Base of the library's error objects: the message text, owned or pointing at static text.
class OLError {
 public:
  explicit OLError(const char* text);
  explicit OLError(const OLMessageText& text);
  // owned 0 keeps the pointer (static text); any other value copies the text.
  OLError(const char* text, int owned);
  // Copies an owned text and shares a static one.
  OLError(const OLError& other);
  OLError& operator=(const OLError&) = delete;
  virtual ~OLError();

  const char* Text() const { return text_; }
  int IsOwned() const { return owned_; }

  // Hands this error to the current error handler; returns when the handler returns.
  void Raise() const;

 private:
  const char* text_;
  int owned_;
};
