#pragma once

#include <cstdint>
#include <memory>

#include "model/streams/GOutputStream.h"

class OLStreamBuf;
class OLWString;

// Puts one of the three virtual stream formats (0 text, 1 binary, 2 endian-tagged, which
// writes its header in host byte order first) over a caller's memory buffer or a file.
// Output that does not fit the memory buffer fails the stream; nothing is written past
// its end. A file that cannot be created gives a stream that is failed from the start.
class GOutputStreamAdaptor : public GOutputStream {
 public:
  // Writes into the `length` bytes at `buffer`, from its start.
  GOutputStreamAdaptor(void* buffer, uint32_t length, int kind);
  // Creates or truncates the file named in Windows form.
  GOutputStreamAdaptor(const OLWString& fileName, int kind);
  // The virtual stream goes first, then the buffer below it (closing a file).
  ~GOutputStreamAdaptor() override;

  OLOutStream& Stream() override;
  int64_t Tell() const override;
  // Memory buffers only: a file answers false.
  bool Seek(int64_t offset) override;

 private:
  class FixedBuffer;

  void Bind(int kind);

  std::unique_ptr<OLStreamBuf> buffer_;
  FixedBuffer* memory_ = nullptr;
  std::unique_ptr<OLOutStream> stream_;
};
