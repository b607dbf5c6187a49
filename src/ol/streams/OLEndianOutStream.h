#pragma once
// Endian-tagged binary output stream: a 9-byte header (signature "es", format version 1,
// byte order, widths of short, int, long, wide character and size) and then the binary
// format in the byte order named in the header.

#include "ol/streams/OLBinaryOutStream.h"

class OLEndianOutStream : public OLBinaryOutStream {
 public:
  static constexpr int kLittleEndian = 0;
  static constexpr int kBigEndian = 1;
  static constexpr int kHostOrder = 2;

  // Writes the header at once. The buffer must not hold output yet; when it does, or
  // cannot tell, or the byte order is none of the three codes, the stream is marked
  // failed and bad and writes nothing at all.
  OLEndianOutStream(OLStreamBuf& buffer, int byteOrder);
  OLEndianOutStream(OLStreamBinding& stream, int byteOrder);

 private:
  void WriteHeader(int byteOrder);
};
