#pragma once

#include <cstdio>

#include "ol/errors/OLDataError.h"

// A failed read, write or seek on a C stdio file.
class OLFileIOError : public OLDataError {
 public:
  OLFileIOError(const char* text, FILE* file, int code)
      : OLDataError(text), file_(file), code_(code) {}
  OLFileIOError(const OLMessageText& text, FILE* file, int code)
      : OLDataError(text), file_(file), code_(code) {}

  FILE* File() const { return file_; }
  int Code() const { return code_; }

 private:
  FILE* file_;
  int code_;
};
