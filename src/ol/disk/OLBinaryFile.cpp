#include "ol/disk/OLBinaryFile.h"

#include <cstring>
#include <span>

#include "ol/disk/OLBufferPool.h"
#include "platform/files/CRuntimeFiles.h"

OLBinaryFile::OLBinaryFile(const char* name, const char* mode)
    : name_(name ? name : ""), mode_(mode ? mode : "rb+") {
  if (!Open(mode_.c_str()) && mode == nullptr) {
    mode_ = "wb+";
    static_cast<void>(Open(mode_.c_str()));  // a file that will not open stays inert, as IsOpen() tells
  }
}

// Gathered bytes go to the buffer, which the buffered file writes out as it closes.
OLBinaryFile::~OLBinaryFile() {
  static_cast<void>(WriteGathered());
  ReleaseGathered();
}

bool OLBinaryFile::Open(const char* mode) {
  position_ = 0;
  atEnd_ = false;
  failed_ = false;
  return file_.Open(name_.c_str(), mode);
}

bool OLBinaryFile::Close() {
  if (!IsOpen()) return false;
  const bool sound = WriteGathered() && !failed_;
  ReleaseGathered();
  aheadLength_ = 0;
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
  if (ReadsAhead(position_, size)) {
    std::memcpy(buffer, ahead_.data() + (position_ - aheadStart_), size);
    position_ += static_cast<int64_t>(size);
    return size;
  }
  static_cast<void>(WriteGathered());  // a failure sets the error flag, which the read reports
  size_t got = 0;
  if (!file_.CanRead() || !file_.ReadAt(position_, std::span<uint8_t>(buffer, size), got)) failed_ = true;
  position_ += static_cast<int64_t>(got);
  if (got < size && !failed_) atEnd_ = true;
  return got;
}

size_t OLBinaryFile::WriteBytes(const unsigned char* buffer, size_t size) {
  if (size == 0 || !IsOpen()) return 0;
  aheadLength_ = 0;
  if (gathering_) return Gather(buffer, size);
  if (!WriteGathered()) return 0;  // the bytes of a paused gathering go first
  int64_t written = position_;
  if (!file_.CanWrite() || !file_.WriteAt(position_, std::span<const uint8_t>(buffer, size), written)) {
    failed_ = true;
    return 0;
  }
  position_ = written + static_cast<int64_t>(size);
  return size;
}

// A gathering begun with nothing gathered starts at the position, so that a write there
// finds its room at once.
void OLBinaryFile::BeginGathering() {
  gathering_ = IsOpen() && file_.CanWrite() && mode_[0] != 'a';
  if (gathering_ && gatheredLength_ == 0) gatherStart_ = position_;
  gatherRoom_ = gathering_ ? gathered_.size() : 0;
}

bool OLBinaryFile::EndGathering() {
  gathering_ = false;
  gatherRoom_ = 0;
  return WriteGathered();
}

// The room for the bytes grows as needed and is kept: it is zeroed only as it grows.
void OLBinaryFile::BeginReadingAhead(uint32_t length) {
  aheadLength_ = 0;
  if (length > kLargestReadAhead || !IsOpen() || !file_.CanRead() || !WriteGathered()) return;
  if (ahead_.size() < length) ahead_.resize(length);
  size_t got = 0;
  if (!file_.ReadAt(position_, std::span<uint8_t>(ahead_.data(), length), got))
    got = 0;  // the reads that follow meet the failure themselves
  aheadLength_ = got;
  aheadStart_ = position_;
}

void OLBinaryFile::EndReadingAhead() { aheadLength_ = 0; }

// A write joins the gathered bytes when it starts inside them or where they end; any
// other first sends them on and starts anew.
size_t OLBinaryFile::Gather(const unsigned char* buffer, size_t size) {
  const int64_t gatheredEnd = gatherStart_ + static_cast<int64_t>(gatheredLength_);
  if (gatheredLength_ != 0 && (position_ < gatherStart_ || position_ > gatheredEnd) && !WriteGathered()) return 0;
  if (gatheredLength_ == 0) gatherStart_ = position_;
  const auto at = static_cast<size_t>(position_ - gatherStart_);
  ReserveGathered(at + size);
  std::memcpy(gathered_.data() + at, buffer, size);
  gatheredLength_ = std::max(gatheredLength_, at + size);
  position_ += static_cast<int64_t>(size);
  if (gatheredLength_ >= kLargestGathering && !WriteGathered()) return 0;
  return size;
}

// The room doubles, up to the gathering limit or the one write that passes it.
void OLBinaryFile::ReserveGathered(size_t size) {
  if (size <= gathered_.size()) return;
  if (gathered_.capacity() == 0) gathered_ = OLBufferPool::Take();
  gathered_.resize(std::max({size, std::min(2 * gathered_.size(), kLargestGathering), kSmallestGathering}));
  gatherRoom_ = gathered_.size();
}

void OLBinaryFile::ReleaseGathered() {
  gatheredLength_ = 0;
  gatherRoom_ = 0;
  OLBufferPool::Give(std::move(gathered_));
  gathered_ = {};
}

// Room grown past the gathering limit by one large write is not kept.
bool OLBinaryFile::SendGathered() {
  int64_t written = gatherStart_;
  const bool sent = file_.WriteAt(gatherStart_, std::span<const uint8_t>(gathered_.data(), gatheredLength_), written);
  gatheredLength_ = 0;
  if (gathered_.size() > kLargestGathering) ReleaseGathered();
  if (!sent) failed_ = true;
  return sent;
}

bool OLBinaryFile::SetPositionToEnd() {
  static_cast<void>(WriteGathered());  // a failure sets the error flag
  const int64_t size = file_.Size();
  if (size < 0) return false;
  position_ = size;
  atEnd_ = false;
  return true;
}

bool OLBinaryFile::FlushBuffers() {
  if (!IsOpen()) return false;
  if (WriteGathered() && file_.Flush()) return true;
  failed_ = true;
  return false;
}

void OLBinaryFile::ResetErrorFlags() {
  atEnd_ = false;
  failed_ = false;
}

// Pending writes count: they are written out first.
bool OLBinaryFile::HasZeroSize() { return FlushBuffers() && file_.Size() == 0; }

bool OLBinaryFile::RecreateEmpty() {
  if (!IsOpen()) return false;
  ReleaseGathered();
  aheadLength_ = 0;
  const bool closed = file_.Close();
  if (!closed || plat::remove(name_.c_str()) != 0) return false;
  mode_ = "wb+";
  return Open(mode_.c_str());
}
