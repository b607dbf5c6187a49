#pragma once

#include <cstdint>
#include <memory>

#include "model/streams/GInputStream.h"

class OLStreamBuf;
class OLWString;

// Puts one of the three virtual stream formats (0 text, 1 binary, 2 endian-tagged) over
// a memory buffer or a file. A file that cannot be opened, or an endian-tagged source
// whose header is not valid, gives a stream that is failed from the start.
class GInputStreamAdaptor : public GInputStream {
 public:
  // Reads a copy of `length` bytes at `buffer`.
  GInputStreamAdaptor(const void* buffer, uint32_t length, int kind);
  // Reads the file named in Windows form.
  GInputStreamAdaptor(const OLWString& fileName, int kind);
  // The virtual stream goes first, then the buffer below it (closing a file).
  ~GInputStreamAdaptor() override;

  OLInStream& Stream() override;
  int64_t Tell() const override;

 private:
  class CountingBuffer;

  void Bind(std::unique_ptr<OLStreamBuf> source, int kind);

  std::unique_ptr<OLInStream> stream_;
  std::unique_ptr<CountingBuffer> buffer_;
};
