#pragma once

#include <cstdint>

class OLInStream;

// A virtual input stream over some byte source, as the operating-system services hand
// them out for restoring model objects. The caller deletes it.
class GInputStream {
 public:
  GInputStream() = default;
  GInputStream(const GInputStream&) = delete;
  GInputStream& operator=(const GInputStream&) = delete;
  virtual ~GInputStream();

  virtual OLInStream& Stream() = 0;
  // The offset of the next byte to read.
  virtual int64_t Tell() const = 0;
};
