#pragma once
// A stream buffer over a C file opened through the platform's file calls (Windows
// paths). It owns the file: the destructor writes out what is buffered and closes it.
// Page spool files and saved object graphs pass through it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ol/OLStreamBuf.h"

class OLFileStreamBuf : public OLStreamBuf {
 public:
  enum class Mode { kRead, kWrite, kAppend };

  OLFileStreamBuf(const char* windowsPath, Mode mode);
  ~OLFileStreamBuf() override;

  bool IsOpen() const { return file_ != nullptr; }
  // Writes out the buffered output and closes the file; -1 when either fails.
  int Close();

  size_t Read(void* out, size_t n) override;
  size_t Refill() override;
  size_t Available() const override;
  int Peek() override;
  int Next() override;
  size_t Write(const void* in, size_t n) override;
  int Sync() override;
  int PutByte(unsigned char value) override;
  int64_t EndPosition() override;

 private:
  static constexpr size_t kBufferSize = 4096;

  bool CanWrite() const { return file_ != nullptr && mode_ != Mode::kRead; }

  std::FILE* file_ = nullptr;
  Mode mode_;
  std::array<uint8_t, kBufferSize> input_{};
  size_t inputPosition_ = 0;
  size_t inputEnd_ = 0;
  std::array<uint8_t, kBufferSize> output_{};
  size_t outputLength_ = 0;
};
