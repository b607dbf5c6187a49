#pragma once
// The byte buffer below a concrete stream: a source of bytes to read and a sink of bytes
// written. Streams do not own their buffer; whoever creates a buffer flushes and
// closes it.

#include <cstddef>
#include <cstdint>
#include <cstring>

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
  [[nodiscard]] virtual int Sync() = 0;
  // Puts one byte; answers it as 0..255, or -1 when it was not taken.
  [[nodiscard]] virtual int PutByte(unsigned char value) = 0;
  // The offset of the end of the output written so far, or -1 when it cannot be told.
  virtual int64_t EndPosition() = 0;

  // Takes n bytes straight from the block the buffer has exposed for reading, without a
  // virtual call; false, with nothing taken, when fewer are exposed (Read then serves).
  // Taking no bytes always succeeds, also from a buffer that exposes none.
  bool TakeExposed(void* out, size_t n) {
    if (n == 0) return true;
    if (static_cast<size_t>(exposedEnd_ - exposedNext_) < n) return false;
    std::memcpy(out, exposedNext_, n);
    exposedNext_ += n;
    return true;
  }
  // The next exposed byte value, taken; -1 when none is exposed (Next then serves).
  int TakeExposedByte() { return exposedNext_ == exposedEnd_ ? -1 : *exposedNext_++; }

 protected:
  // A buffer whose unread bytes lie in one block exposes them, [next, end), to the
  // readers above it, which then take bytes by themselves; it learns how far they read
  // from ExposedNext(). Nothing is exposed until a buffer says so.
  void Expose(const uint8_t* next, const uint8_t* end) {
    exposedNext_ = next;
    exposedEnd_ = end;
  }
  const uint8_t* ExposedNext() const { return exposedNext_; }

 private:
  const uint8_t* exposedNext_ = nullptr;
  const uint8_t* exposedEnd_ = nullptr;
};
