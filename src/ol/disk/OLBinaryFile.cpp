#include "ol/disk/OLBinaryFile.h"

#include <cstring>
#include <span>

#include "platform/files/CRuntimeFiles.h"

OLBinaryFile::OLBinaryFile(const char* name, const char* mode)
    : name_(name ? name : ""), mode_(mode ? mode : "rb+") {
  if (!Open(mode_.c_str()) && mode == nullptr) {
    mode_ = "wb+";
    static_cast<void>(Open(mode_.c_str()));  // a file that will not open stays inert, as IsOpen() tells
  }
}

OLBinaryFile::~OLBinaryFile() = default;

bool OLBinaryFile::Open(const char* mode) {
  position_ = 0;
  atEnd_ = false;
  failed_ = false;
  return file_.Open(name_.c_str(), mode);
}

bool OLBinaryFile::Close() {
  if (!IsOpen()) return false;
  const bool sound = !failed_;
  return file_.Close() && sound;
}

bool OLBinaryFile::FileExists() const { return FileExists(name_.c_str()); }

bool OLBinaryFile::FileExists(const char* name) { return FileExists(name, 0); }

bool OLBinaryFile::FileExists(const char* name, int accessMode) {
  return plat::_access(name, accessMode) == 0;
}

bool OLBinaryFile::ReadNulTerminated(char* buffer, uint32_t size) {
  if (size == 0) return false;
  uint32_t stored = 0;
  bool cut = false;
  unsigned char c = 0;
  bool terminated = false;
  while (ReadBytes(&c, 1) == 1) {
    if (c == '\0') {
      terminated = true;
      break;
    }
    if (stored + 1 < size) {
      buffer[stored++] = static_cast<char>(c);
    } else {
      cut = true;
    }
  }
  buffer[stored] = '\0';
  return terminated && !cut;
}

bool OLBinaryFile::WriteNulTerminated(const char* text) {
  size_t size = std::strlen(text) + 1;
  return WriteBytes(reinterpret_cast<const unsigned char*>(text), size) == size;
}

// A file not open for reading fails the read, as a stream does, with its error flag.
size_t OLBinaryFile::ReadBytes(unsigned char* buffer, size_t size) {
  if (size == 0 || !IsOpen()) return 0;
  size_t got = 0;
  if (!file_.CanRead() || !file_.ReadAt(position_, std::span<uint8_t>(buffer, size), got)) failed_ = true;
  position_ += static_cast<int64_t>(got);
  if (got < size && !failed_) atEnd_ = true;
  return got;
}

size_t OLBinaryFile::WriteBytes(const unsigned char* buffer, size_t size) {
  if (size == 0 || !IsOpen()) return 0;
  int64_t written = position_;
  if (!file_.CanWrite() || !file_.WriteAt(position_, std::span<const uint8_t>(buffer, size), written)) {
    failed_ = true;
    return 0;
  }
  position_ = written + static_cast<int64_t>(size);
  return size;
}

int64_t OLBinaryFile::Position() { return IsOpen() ? position_ : -1; }

bool OLBinaryFile::SetPosition(int64_t offset) {
  if (!IsOpen() || offset < 0) return false;
  position_ = offset;
  atEnd_ = false;
  return true;
}

bool OLBinaryFile::SetPositionToEnd() {
  const int64_t size = file_.Size();
  if (size < 0) return false;
  position_ = size;
  atEnd_ = false;
  return true;
}

bool OLBinaryFile::FlushBuffers() {
  if (!IsOpen()) return false;
  if (file_.Flush()) return true;
  failed_ = true;
  return false;
}

bool OLBinaryFile::AtEndOfFile() const { return !IsOpen() || atEnd_; }

bool OLBinaryFile::HadError() const { return !IsOpen() || failed_; }

void OLBinaryFile::ResetErrorFlags() {
  atEnd_ = false;
  failed_ = false;
}

// Pending writes count: they are written out first.
bool OLBinaryFile::HasZeroSize() { return FlushBuffers() && file_.Size() == 0; }

bool OLBinaryFile::RecreateEmpty() {
  if (!IsOpen()) return false;
  const bool closed = file_.Close();
  if (!closed || plat::remove(name_.c_str()) != 0) return false;
  mode_ = "wb+";
  return Open(mode_.c_str());
}
