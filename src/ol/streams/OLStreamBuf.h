#pragma once
// The byte buffer below a concrete stream: a source of bytes to read and a sink of bytes
// written. Streams do not own their buffer; whoever creates a buffer flushes and
// closes it.

#include <cstddef>
#include <cstdint>

class OLStreamBuf {
 public:
  OLStreamBuf() = default;
  OLStreamBuf(const OLStreamBuf&) = delete;
  OLStreamBuf& operator=(const OLStreamBuf&) = delete;
  virtual ~OLStreamBuf();

  // Delivers up to n bytes of those available now; fewer when it must be refilled first.
  virtual size_t Read(void* out, size_t n) = 0;
  // Fetches more bytes from the source when none are available; answers Available().
  virtual size_t Refill() = 0;
  // Bytes that Read can deliver without refilling.
  virtual size_t Available() const = 0;
  // The next byte value, refilling as needed, or -1 at the end of the data.
  virtual int Peek() = 0;
  // Takes the next byte value and advances, or answers -1 at the end of the data.
  virtual int Next() = 0;
  void Skip() { Next(); }

  // Takes up to n bytes; fewer when the buffer must be synchronised first.
  virtual size_t Write(const void* in, size_t n) = 0;
  // Pushes the buffered output to the sink; -1 on failure, else 0.
  virtual int Sync() = 0;
  // Puts one byte; answers it as 0..255, or -1 when it was not taken.
  virtual int PutByte(unsigned char value) = 0;
  // The offset of the end of the output written so far, or -1 when it cannot be told.
  virtual int64_t EndPosition() = 0;
};
