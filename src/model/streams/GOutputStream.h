#pragma once

#include <cstdint>

class OLOutStream;

// A virtual output stream over some byte sink, as the operating-system services hand
// them out for saving model objects. The caller deletes it.
class GOutputStream {
 public:
  GOutputStream() = default;
  GOutputStream(const GOutputStream&) = delete;
  GOutputStream& operator=(const GOutputStream&) = delete;
  virtual ~GOutputStream();

  virtual OLOutStream& Stream() = 0;
  // The offset of the next byte to write; -1 when it cannot be told.
  virtual int64_t Tell() const = 0;
  // Moves the write position to an absolute offset; false when that is not possible.
  virtual bool Seek(int64_t offset) = 0;
};
