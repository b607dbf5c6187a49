#pragma once
// Portable text input stream: reads what OLTextOutStream writes. Numbers are parsed after
// skipping white space; characters and counted runs are unescaped, ignoring the line
// breaks the writer inserted. Malformed text (a missing number, a missing opening quote,
// a malformed escape) sets the failure bit; once the state is not good, every read does
// nothing further.

#include <cstddef>
#include <string>

#include "ol/streams/OLInStream.h"
#include "ol/streams/OLStreamBinding.h"

class OLTextInStream : public OLInStream, public OLStreamBinding {
 public:
  explicit OLTextInStream(OLStreamBuf& buffer);
  // Takes the buffer of another stream.
  explicit OLTextInStream(OLStreamBinding& stream);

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

 private:
  // Reads one number of type T; leaves `value` as it was when none can be read.
  template <class T>
  bool GetNumber(T& value);
  template <class T>
  OLInStream& GetNumbers(T* values, size_t n);
  // Reads a number and keeps its low byte.
  template <class Number, class Byte>
  OLInStream& GetLowByte(Byte& value);
  template <class Number, class Byte>
  OLInStream& GetLowBytes(Byte* values, size_t n);

  // Collects the text of one number after white space; false when there is none.
  bool ScanNumber(std::string& text, bool floating);
  bool ScanDigits(std::string& text);
  void SkipWhiteSpace();
  // One character as the writer escaped it, ignoring line breaks before it; -1 when the
  // data ended or the escape is malformed (the state says which).
  int ReadEscaped();
  int ReadHexDigit();
  // Skips the rest of a counted run through its closing quote.
  void SkipRestOfRun();
  bool BeginRead();
};
