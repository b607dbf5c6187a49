#pragma once
// Binary output stream: every value as its bytes, least significant byte first, with no
// alignment, padding or separators; counted character runs carry a 4-byte count.

#include "ol/streams/ByteOrder.h"
#include "ol/streams/OLOutStream.h"
#include "ol/streams/OLStreamBinding.h"

class OLBinaryOutStream : public OLOutStream, public OLStreamBinding {
 public:
  explicit OLBinaryOutStream(OLStreamBuf& buffer);
  // Takes the buffer of another stream.
  explicit OLBinaryOutStream(OLStreamBinding& stream);

  using OLOutStream::PutArray;

  OLOutStream& PutCountedChars(const char* chars, size_t n) override;
  OLOutStream& Put(uint16_t value) override;
  OLOutStream& Put(int16_t value) override;
  OLOutStream& PutLong(uint32_t value) override;
  OLOutStream& PutLong(int32_t value) override;
  OLOutStream& Put(uint32_t value) override;
  OLOutStream& Put(int32_t value) override;
  OLOutStream& Put(float value) override;
  OLOutStream& Put(double value) override;
  OLOutStream& Put(unsigned char value) override;
  OLOutStream& Put(char value) override;
  OLOutStream& PutCString(const char* text) override;
  OLOutStream& Flush() override;
  OLOutStream& PutArray(const double* values, size_t n) override;
  OLOutStream& PutArray(const float* values, size_t n) override;
  OLOutStream& PutLongArray(const uint32_t* values, size_t n) override;
  OLOutStream& PutLongArray(const int32_t* values, size_t n) override;
  OLOutStream& PutArray(const uint32_t* values, size_t n) override;
  OLOutStream& PutArray(const int32_t* values, size_t n) override;
  OLOutStream& PutArray(const uint16_t* values, size_t n) override;
  OLOutStream& PutArray(const int16_t* values, size_t n) override;
  OLOutStream& PutArray(const unsigned char* values, size_t n) override;
  OLOutStream& PutByte(unsigned char value) override;
  OLOutStream& PutArray(const char* values, size_t n) override;
  OLOutStream& PutByte(char value) override;

 protected:
  ol::ByteOrder ByteOrder() const { return order_; }
  void SetByteOrder(ol::ByteOrder order) { order_ = order; }
  // Gives the buffer all n bytes, synchronising it while it takes fewer; sets the
  // failure bit when not all were taken.
  void WriteBytes(const void* bytes, size_t n);

 private:
  template <class T>
  OLOutStream& PutValue(T value);
  template <class T>
  OLOutStream& PutValues(const T* values, size_t n);

  ol::ByteOrder order_ = ol::ByteOrder::kLittle;
};
