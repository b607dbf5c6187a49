/*
 * Moves bytes between a C file and two fixed buffers, one for input and one for output. Reads are
 * served from the input block, which Refill loads again once it is used up; writes collect in the
 * output block until Sync hands them to the file. Close ends the work in a fixed order and, for a
 * file written anew, decides whether the new file takes the target's name or is removed.
 */
#include "ol/streams/OLFileStreamBuf.h"

#include <algorithm>
#include <cstring>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/Files.h"

namespace {

const char* FopenMode(OLFileStreamBuf::Mode mode) {
  switch (mode) {
    case OLFileStreamBuf::Mode::kRead:
      return "rb";
    case OLFileStreamBuf::Mode::kWrite:
      return "wb";
    case OLFileStreamBuf::Mode::kAppend:
      return "ab";
  }
  return "rb";
}

}  // namespace

OLFileStreamBuf::OLFileStreamBuf(const char* windowsPath, Mode mode) : mode_(mode) {
  // A null or empty path goes to the open call unchanged and leaves target_ empty, so Close then
  // has nothing to rename.
  if (mode == Mode::kWrite && windowsPath != nullptr && *windowsPath != '\0') {
    target_ = windowsPath;
    written_ = target_ + ".new";
    windowsPath = written_.c_str();
  }
  file_ = plat::fopen(windowsPath, FopenMode(mode));
}

OLFileStreamBuf::~OLFileStreamBuf() { static_cast<void>(Close()); }  // a destructor cannot report

int OLFileStreamBuf::Close() {
  if (file_ == nullptr) return 0;
  // The order matters: Sync needs the open file, the error flag must be read before fclose
  // releases the FILE, and fclose can itself fail.
  const bool synced = Sync() != -1;
  const bool sound = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  const bool written = synced && sound && closed;
  // TakeTargetName stands first so that it also runs after a failure and removes the partial file.
  return TakeTargetName(written) && written ? 0 : -1;
}

// A new file complete takes the target's name in one step; one that failed goes.
bool OLFileStreamBuf::TakeTargetName(bool written) {
  if (target_.empty()) return true;
  if (written && MoveFileExA(written_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  plat::remove(written_.c_str());
  return false;
}

size_t OLFileStreamBuf::Read(void* out, size_t n) {
  size_t count = std::min(n, Available());
  if (count != 0) std::memcpy(out, input_.data() + inputPosition_, count);
  inputPosition_ += count;
  return count;
}

size_t OLFileStreamBuf::Refill() {
  if (Available() == 0 && file_ != nullptr && mode_ == Mode::kRead) {
    // Reached only when the block is used up, so starting again at 0 loses no unread byte.
    inputPosition_ = 0;
    inputEnd_ = std::fread(input_.data(), 1, input_.size(), file_);
  }
  return Available();
}

size_t OLFileStreamBuf::Available() const { return inputEnd_ - inputPosition_; }

int OLFileStreamBuf::Peek() { return Refill() == 0 ? -1 : input_[inputPosition_]; }

int OLFileStreamBuf::Next() { return Refill() == 0 ? -1 : input_[inputPosition_++]; }

size_t OLFileStreamBuf::Write(const void* in, size_t n) {
  if (!CanWrite()) return 0;
  // With 4090 bytes held and 10 offered, 6 are taken; the caller must call Sync and offer the
  // other 4 again.
  size_t count = std::min(n, output_.size() - outputLength_);
  if (count != 0) std::memcpy(output_.data() + outputLength_, in, count);
  outputLength_ += count;
  return count;
}

int OLFileStreamBuf::Sync() {
  // An open reader has nothing to push and succeeds; without a file the call fails.
  if (!CanWrite()) return file_ == nullptr ? -1 : 0;
  size_t written = std::fwrite(output_.data(), 1, outputLength_, file_);
  bool complete = written == outputLength_;
  // Keep what the file did not take, so that a later attempt can still write it.
  std::memmove(output_.data(), output_.data() + written, outputLength_ - written);
  outputLength_ -= written;
  return complete && std::fflush(file_) == 0 ? 0 : -1;
}

int OLFileStreamBuf::PutByte(unsigned char value) {
  if (!CanWrite()) return -1;
  // A full block is written out first, and the byte is refused if that makes no room.
  if (outputLength_ == output_.size() && (Sync() == -1 || outputLength_ == output_.size())) {
    return -1;
  }
  output_[outputLength_++] = value;
  return value;
}

int64_t OLFileStreamBuf::EndPosition() {
  // Buffered output must reach the file first, or the end would be reported too low.
  if (file_ == nullptr || (CanWrite() && Sync() == -1)) return -1;
  long current = std::ftell(file_);
  if (current < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file_);
  // A reader keeps its position; a writer appends at the end anyway.
  std::fseek(file_, current, SEEK_SET);
  return end;
}
