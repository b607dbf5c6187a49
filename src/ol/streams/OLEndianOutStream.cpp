/*
 * Starts a binary output stream with its header. Both constructors bind the base to a buffer and
 * then run the same header step, which settles the byte order and checks the buffer before the
 * first byte goes out.
 */
#include "ol/streams/OLEndianOutStream.h"

#include "ol/streams/EndianHeader.h"

OLEndianOutStream::OLEndianOutStream(OLStreamBuf& buffer, int byteOrder)
    : OLBinaryOutStream(buffer) {
  WriteHeader(byteOrder);
}

OLEndianOutStream::OLEndianOutStream(OLStreamBinding& stream, int byteOrder)
    : OLBinaryOutStream(stream) {
  WriteHeader(byteOrder);
}

void OLEndianOutStream::WriteHeader(int byteOrder) {
  // Resolved before the check, so the order byte in the header is 0 or 1 and never the host code
  // 2.
  if (byteOrder == kHostOrder) byteOrder = static_cast<int>(ol::HostByteOrder());
  bool knownOrder = byteOrder == kLittleEndian || byteOrder == kBigEndian;
  // An end position of -1 differs from 0 too, so a buffer that cannot tell its position is
  // refused.
  if (!knownOrder || StreamBuf().EndPosition() != 0) {
    AddState(kFail | kBad);
    Detach();
    return;
  }
  SetByteOrder(static_cast<ol::ByteOrder>(byteOrder));
  const uint8_t header[] = {ol::endian_header::kSignature0,
                            ol::endian_header::kSignature1,
                            ol::endian_header::kVersion,
                            static_cast<uint8_t>(byteOrder),
                            sizeof(int16_t),
                            sizeof(int32_t),
                            sizeof(int32_t),
                            sizeof(char16_t),
                            sizeof(uint32_t)};
  for (uint8_t byte : header) PutByte(byte);
}
