#include "ol/disk/OLBinaryFile.h"

#include <cstring>

#include "platform/files/CRuntimeFiles.h"

OLBinaryFile::OLBinaryFile(const char* name, const char* mode)
    : name_(name ? name : ""), mode_(mode ? mode : "rb+"), file_(nullptr) {
  file_ = plat::fopen(name_.c_str(), mode_.c_str());
  if (file_ == nullptr && mode == nullptr) {
    mode_ = "wb+";
    file_ = plat::fopen(name_.c_str(), mode_.c_str());
  }
}

OLBinaryFile::~OLBinaryFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OLBinaryFile::Close() {
  if (file_ == nullptr) return false;
  const bool sound = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return sound && closed;
}

bool OLBinaryFile::FileExists() const { return FileExists(name_.c_str()); }

bool OLBinaryFile::FileExists(const char* name) { return FileExists(name, 0); }

bool OLBinaryFile::FileExists(const char* name, int accessMode) {
  return plat::_access(name, accessMode) == 0;
}

bool OLBinaryFile::ReadNulTerminated(char* buffer, uint32_t size) {
  if (size == 0 || file_ == nullptr) {
    if (size != 0) buffer[0] = '\0';
    return false;
  }
  if (!PrepareFor(Access::kRead)) {
    buffer[0] = '\0';
    return false;
  }
  uint32_t stored = 0;
  bool cut = false;
  int c;
  while ((c = std::fgetc(file_)) != EOF && c != '\0') {
    if (stored + 1 < size) {
      buffer[stored++] = static_cast<char>(c);
    } else {
      cut = true;
    }
  }
  buffer[stored] = '\0';
  return c == '\0' && !cut;
}

bool OLBinaryFile::WriteNulTerminated(const char* text) {
  size_t size = std::strlen(text) + 1;
  return WriteBytes(reinterpret_cast<const unsigned char*>(text), size) == size;
}

// An empty run touches nothing (its buffer may be null, which the C library refuses).
size_t OLBinaryFile::ReadBytes(unsigned char* buffer, size_t size) {
  return size != 0 && PrepareFor(Access::kRead) ? std::fread(buffer, 1, size, file_) : 0;
}

size_t OLBinaryFile::WriteBytes(const unsigned char* buffer, size_t size) {
  return size != 0 && PrepareFor(Access::kWrite) ? std::fwrite(buffer, 1, size, file_) : 0;
}

// The switch positions at the stream's own position, given absolutely: the platform's
// streams miscount a relative move made right after writing.
bool OLBinaryFile::PrepareFor(Access access) {
  if (file_ == nullptr) return false;
  if (lastAccess_ != access && lastAccess_ != Access::kPositioned) {
    const long position = std::ftell(file_);
    if (position < 0 || std::fseek(file_, position, SEEK_SET) != 0) return false;
  }
  lastAccess_ = access;
  return true;
}

int64_t OLBinaryFile::Position() { return file_ ? std::ftell(file_) : -1; }

// A stream already at the offset, and not at its end (which only a real positioning
// clears), stays as it is with its buffer.
bool OLBinaryFile::SetPosition(int64_t offset) {
  if (file_ == nullptr) return false;
  if (offset >= 0 && std::feof(file_) == 0 && std::ftell(file_) == offset) return true;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  lastAccess_ = Access::kPositioned;
  return true;
}

bool OLBinaryFile::SetPositionToEnd() {
  if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) return false;
  lastAccess_ = Access::kPositioned;
  return true;
}

bool OLBinaryFile::FlushBuffers() {
  if (file_ == nullptr || std::fflush(file_) == EOF) return false;
  // A flush settles writing only: reading may follow it, writing after reading may not.
  if (lastAccess_ == Access::kWrite) lastAccess_ = Access::kPositioned;
  return true;
}

bool OLBinaryFile::AtEndOfFile() const { return file_ == nullptr || std::feof(file_) != 0; }

bool OLBinaryFile::HadError() const { return file_ == nullptr || std::ferror(file_) != 0; }

void OLBinaryFile::ResetErrorFlags() {
  if (file_ != nullptr) std::clearerr(file_);
}

// Buffered writes count: they are flushed first. The stream has no descriptor of its
// own (the platform's streams are built on its file calls), so the size is where its
// end lies; the position comes back as it was.
bool OLBinaryFile::HasZeroSize() {
  if (!FlushBuffers()) return false;
  const long position = std::ftell(file_);
  if (position < 0 || std::fseek(file_, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file_);
  const bool restored = std::fseek(file_, position, SEEK_SET) == 0;
  lastAccess_ = Access::kPositioned;
  return restored && size == 0;
}

bool OLBinaryFile::RecreateEmpty() {
  if (file_ == nullptr) return false;
  int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0 || plat::remove(name_.c_str()) != 0) return false;
  mode_ = "wb+";
  file_ = plat::fopen(name_.c_str(), mode_.c_str());
  lastAccess_ = Access::kPositioned;
  return file_ != nullptr;
}
