#pragma once
// Endian-tagged binary input stream: checks the header written by OLEndianOutStream and
// reads the values that follow in the stored byte order, widening or narrowing stored
// integers whose width differs from the type read. A header that is cut short or outside
// the format (signature, version, byte order above 1, a width of 0 or more than 16
// bytes over the type's) leaves the stream failed and bad, reading nothing further.

#include "ol/streams/OLBinaryInStream.h"

class OLEndianInStream : public OLBinaryInStream {
 public:
  explicit OLEndianInStream(OLStreamBuf& buffer);
  explicit OLEndianInStream(OLStreamBinding& stream);

  using OLBinaryInStream::Get;
  using OLBinaryInStream::GetArray;
  using OLBinaryInStream::GetLong;
  using OLBinaryInStream::GetLongArray;

  OLInStream& GetArray(uint32_t* values, size_t n) override;
  OLInStream& GetLongArray(uint32_t* values, size_t n) override;
  OLInStream& GetArray(uint16_t* values, size_t n) override;
  OLInStream& GetArray(int16_t* values, size_t n) override;
  OLInStream& GetLongArray(int32_t* values, size_t n) override;
  OLInStream& GetArray(int32_t* values, size_t n) override;
  OLInStream& GetCountedChars(char* buffer, size_t size) override;
  OLInStream& GetLong(uint32_t& value) override;
  OLInStream& Get(uint32_t& value) override;
  OLInStream& Get(uint16_t& value) override;
  OLInStream& Get(int16_t& value) override;
  OLInStream& GetLong(int32_t& value) override;
  OLInStream& Get(int32_t& value) override;

  int StoredByteOrder() const { return static_cast<int>(ByteOrder()); }
  int StoredShortWidth() const { return shortWidth_; }
  int StoredIntWidth() const { return intWidth_; }
  int StoredLongWidth() const { return longWidth_; }
  int StoredWideCharWidth() const { return wideCharWidth_; }
  int StoredSizeWidth() const { return sizeWidth_; }

 private:
  void ReadHeader();
  [[nodiscard]] bool ReadHeaderBytes();

  // Reads one integer stored `width` bytes wide into T.
  template <class T>
  OLInStream& GetInteger(T& value, int width);
  template <class T>
  OLInStream& GetIntegers(T* values, size_t n, int width);

  int shortWidth_ = sizeof(int16_t);
  int intWidth_ = sizeof(int32_t);
  int longWidth_ = sizeof(int32_t);
  int wideCharWidth_ = sizeof(char16_t);
  int sizeWidth_ = sizeof(uint32_t);
};
