#pragma once
// Binary input stream: reads what OLBinaryOutStream writes. A read that finds fewer bytes
// than it needs sets the end-of-data and failure bits and keeps what arrived; a single
// character read at the end of the data comes back as 0xFF and fails the same way, so
// that a reader taking characters one by one learns where the data ends.

#include "ol/streams/ByteOrder.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLStreamBinding.h"

class OLBinaryInStream : public OLInStream, public OLStreamBinding {
 public:
  explicit OLBinaryInStream(OLStreamBuf& buffer);
  // Takes the buffer of another stream.
  explicit OLBinaryInStream(OLStreamBinding& stream);

  using OLInStream::GetArray;

  OLInStream& GetArray(uint32_t* values, size_t n) override;
  OLInStream& GetLongArray(uint32_t* values, size_t n) override;
  OLInStream& GetArray(uint16_t* values, size_t n) override;
  OLInStream& GetArray(unsigned char* values, size_t n) override;
  OLInStream& GetArray(int16_t* values, size_t n) override;
  OLInStream& GetLongArray(int32_t* values, size_t n) override;
  OLInStream& GetArray(int32_t* values, size_t n) override;
  OLInStream& GetArray(float* values, size_t n) override;
  OLInStream& GetArray(double* values, size_t n) override;
  OLInStream& GetArray(char* values, size_t n) override;
  OLInStream& GetByte(unsigned char& value) override;
  OLInStream& GetByte(char& value) override;
  int GetNext() override;
  OLInStream& GetCountedChars(char* buffer, size_t size) override;
  OLInStream& GetLong(uint32_t& value) override;
  OLInStream& Get(uint32_t& value) override;
  OLInStream& Get(uint16_t& value) override;
  OLInStream& Get(unsigned char& value) override;
  OLInStream& Get(int16_t& value) override;
  OLInStream& GetLong(int32_t& value) override;
  OLInStream& Get(int32_t& value) override;
  OLInStream& Get(float& value) override;
  OLInStream& Get(double& value) override;
  OLInStream& Get(char& value) override;

 protected:
  ol::ByteOrder ByteOrder() const { return order_; }
  void SetByteOrder(ol::ByteOrder order) { order_ = order; }
  // Reads n bytes, refilling the buffer while fewer arrive; answers how many arrived and
  // sets the end-of-data and failure bits when that is fewer than n.
  size_t ReadBytes(void* out, size_t n);
  // Reads the characters of a counted run whose count has been read.
  void ReadCountedRun(char* buffer, size_t size, uint32_t count);

 private:
  // The next byte value, or -1 (and the end-of-data and failure bits) at the end.
  int NextByte();
  template <class T>
  OLInStream& GetValue(T& value);
  template <class T>
  OLInStream& GetValues(T* values, size_t n);

  ol::ByteOrder order_ = ol::ByteOrder::kLittle;
};
