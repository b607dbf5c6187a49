#pragma once
// Portable text output stream: numbers in decimal or exponent notation, each followed by
// a newline; characters and counted runs escaped so that only printable characters
// other than the blank appear, with a newline inserted before a line would pass column
// 80. Once the state is not good, writes do nothing.

#include <cstddef>

#include "ol/streams/OLOutStream.h"
#include "ol/streams/OLStreamBinding.h"

class OLTextOutStream : public OLOutStream, public OLStreamBinding {
 public:
  explicit OLTextOutStream(OLStreamBuf& buffer);
  // Takes the buffer of another stream.
  explicit OLTextOutStream(OLStreamBinding& stream);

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

 private:
  static constexpr unsigned kLineWidth = 80;

  // Writes a number in its printf conversion, then a newline.
  template <class T>
  OLOutStream& PutNumber(T value);
  template <class T>
  OLOutStream& PutNumbers(const T* values, size_t n);
  // Writes one character as itself or as its escape sequence, breaking the line first
  // when it would end past column 80.
  void PutEscaped(unsigned char c);
  void PutColumns(const char* text, unsigned length);
  void Emit(const char* text, size_t n);

  unsigned column_ = 0;
};
