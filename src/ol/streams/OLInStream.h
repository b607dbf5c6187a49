#pragma once
// Abstract input stream: one read operation per basic type, implemented by each stream
// format. Stored integers have fixed widths on every host: short 16 bits, int and long
// 32 bits. Int and long share one C++ type here, so the reads of values that the
// stored form calls "long" are named GetLong and GetLongArray; they differ from the int
// reads only where a format records the two widths separately.

#include <cstddef>
#include <cstdint>

#include "ol/streams/OLStreamState.h"

class OLInStream : public virtual OLStreamState {
 public:
  OLInStream() = default;
  OLInStream(const OLInStream&) = delete;
  OLInStream& operator=(const OLInStream&) = delete;

  virtual OLInStream& GetArray(uint32_t* values, size_t n) = 0;
  virtual OLInStream& GetLongArray(uint32_t* values, size_t n) = 0;
  virtual OLInStream& GetArray(uint16_t* values, size_t n) = 0;
  virtual OLInStream& GetArray(unsigned char* values, size_t n) = 0;
  virtual OLInStream& GetArray(int16_t* values, size_t n) = 0;
  virtual OLInStream& GetLongArray(int32_t* values, size_t n) = 0;
  virtual OLInStream& GetArray(int32_t* values, size_t n) = 0;
  virtual OLInStream& GetArray(float* values, size_t n) = 0;
  virtual OLInStream& GetArray(double* values, size_t n) = 0;
  virtual OLInStream& GetArray(char* values, size_t n) = 0;
  virtual OLInStream& GetByte(unsigned char& value) = 0;
  virtual OLInStream& GetByte(char& value) = 0;
  // The next byte value (0..255), or -1 at the end of the data.
  virtual int GetNext() = 0;
  // Reads a counted character run into `buffer` of `size` bytes and ends it with a NUL;
  // a longer run is cut to size - 1 characters, the rest skipped, and the failure bit set.
  // CountedCharsStored tells how many characters it stored (the run may hold NULs).
  virtual OLInStream& GetCountedChars(char* buffer, size_t size) = 0;
  virtual OLInStream& GetLong(uint32_t& value) = 0;
  virtual OLInStream& Get(uint32_t& value) = 0;
  virtual OLInStream& Get(uint16_t& value) = 0;
  virtual OLInStream& Get(unsigned char& value) = 0;
  virtual OLInStream& Get(int16_t& value) = 0;
  virtual OLInStream& GetLong(int32_t& value) = 0;
  virtual OLInStream& Get(int32_t& value) = 0;
  virtual OLInStream& Get(float& value) = 0;
  virtual OLInStream& Get(double& value) = 0;
  virtual OLInStream& Get(char& value) = 0;

  // Wide characters travel as unsigned 16-bit arrays.
  OLInStream& GetArray(char16_t* values, size_t n);

  // Set: strings travel as counted character runs; clear: as plain character arrays.
  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }

  // The characters the last GetCountedChars stored, its NUL not counted.
  size_t CountedCharsStored() const { return countedCharsStored_; }

 protected:
  void SetCountedCharsStored(size_t count) { countedCharsStored_ = count; }

 private:
  int version_ = 1;
  size_t countedCharsStored_ = 0;
};
