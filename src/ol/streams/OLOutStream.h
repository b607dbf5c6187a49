#pragma once
// Abstract output stream: one write operation per basic type, implemented by each stream
// format. Stored integers have fixed widths on every host: short 16 bits, int and long
// 32 bits; PutLong and PutLongArray write the values that the stored form calls "long".

#include <cstddef>
#include <cstdint>

#include "ol/streams/OLStreamState.h"

class OLOutStream : public virtual OLStreamState {
 public:
  OLOutStream() = default;
  OLOutStream(const OLOutStream&) = delete;
  OLOutStream& operator=(const OLOutStream&) = delete;

  virtual OLOutStream& PutCountedChars(const char* chars, size_t n) = 0;
  virtual OLOutStream& Put(uint16_t value) = 0;
  virtual OLOutStream& Put(int16_t value) = 0;
  virtual OLOutStream& PutLong(uint32_t value) = 0;
  virtual OLOutStream& PutLong(int32_t value) = 0;
  virtual OLOutStream& Put(uint32_t value) = 0;
  virtual OLOutStream& Put(int32_t value) = 0;
  virtual OLOutStream& Put(float value) = 0;
  virtual OLOutStream& Put(double value) = 0;
  virtual OLOutStream& Put(unsigned char value) = 0;
  virtual OLOutStream& Put(char value) = 0;
  // A NUL-terminated string as a counted character run of its length.
  virtual OLOutStream& PutCString(const char* text) = 0;
  virtual OLOutStream& Flush() = 0;
  virtual OLOutStream& PutArray(const double* values, size_t n) = 0;
  virtual OLOutStream& PutArray(const float* values, size_t n) = 0;
  virtual OLOutStream& PutLongArray(const uint32_t* values, size_t n) = 0;
  virtual OLOutStream& PutLongArray(const int32_t* values, size_t n) = 0;
  virtual OLOutStream& PutArray(const uint32_t* values, size_t n) = 0;
  virtual OLOutStream& PutArray(const int32_t* values, size_t n) = 0;
  virtual OLOutStream& PutArray(const uint16_t* values, size_t n) = 0;
  virtual OLOutStream& PutArray(const int16_t* values, size_t n) = 0;
  virtual OLOutStream& PutArray(const unsigned char* values, size_t n) = 0;
  virtual OLOutStream& PutByte(unsigned char value) = 0;
  virtual OLOutStream& PutArray(const char* values, size_t n) = 0;
  virtual OLOutStream& PutByte(char value) = 0;

  // Wide characters travel as unsigned 16-bit arrays.
  OLOutStream& PutArray(const char16_t* values, size_t n);

  // Set: strings travel as counted character runs; clear: as plain character arrays.
  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }

 private:
  int version_ = 1;
};
