/*
 * Adds to a data error the stream it concerns, so that a handler can tell which one failed.
 */
#pragma once

#include "ol/errors/OLDataError.h"

class OLStreamState;

// A virtual stream whose contents cannot be read.
class OLBadStreamError : public OLDataError {
 public:
  OLBadStreamError(const char* text, const OLStreamState* stream)
      : OLDataError(text), stream_(stream) {}
  OLBadStreamError(const OLMessageText& text, const OLStreamState* stream)
      : OLDataError(text), stream_(stream) {}

  const OLStreamState* Stream() const { return stream_; }

 private:
  // Borrowed: copies of the error share it and none deletes it.
  const OLStreamState* stream_;
};
