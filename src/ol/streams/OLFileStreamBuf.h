#pragma once
// A stream buffer over a C file opened through the platform's file calls (Windows
// paths). It owns the file: the destructor writes out what is buffered and closes it.
// Page spool files and saved object graphs pass through it.
//
// A file written anew (kWrite) is written beside its name ("<name>.new") and replaces
// the file of that name only when everything was written and closed, so a write that
// fails at any point leaves the earlier file as it was.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ol/streams/OLStreamBuf.h"

class OLFileStreamBuf : public OLStreamBuf {
 public:
  enum class Mode { kRead, kWrite, kAppend };

  OLFileStreamBuf(const char* windowsPath, Mode mode);
  ~OLFileStreamBuf() override;

  bool IsOpen() const { return file_ != nullptr; }
  // Writes out the buffered output and closes the file (a new file then takes its
  // name); -1 when any of it fails.
  [[nodiscard]] int Close();

  size_t Read(void* out, size_t n) override;
  size_t Refill() override;
  size_t Available() const override;
  int Peek() override;
  int Next() override;
  size_t Write(const void* in, size_t n) override;
  [[nodiscard]] int Sync() override;
  [[nodiscard]] int PutByte(unsigned char value) override;
  int64_t EndPosition() override;

 private:
  static constexpr size_t kBufferSize = 4096;

  bool CanWrite() const { return file_ != nullptr && mode_ != Mode::kRead; }
  [[nodiscard]] bool TakeTargetName(bool written);

  // For kWrite: the name the file takes when it is complete, and where it is written.
  std::string target_;
  std::string written_;
  std::FILE* file_ = nullptr;
  Mode mode_;
  std::array<uint8_t, kBufferSize> input_{};
  size_t inputPosition_ = 0;
  size_t inputEnd_ = 0;
  std::array<uint8_t, kBufferSize> output_{};
  size_t outputLength_ = 0;
};
