#include "ol/disk/OLBufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/HostFileIo.h"

OLBufferedFile::~OLBufferedFile() {
  if (IsOpen()) static_cast<void>(Close());
}

bool OLBufferedFile::Open(const char* windowsName, const char* mode) {
  if (IsOpen() || mode == nullptr) return false;
  descriptor_ = plat::OpenDescriptor(windowsName, mode);
  if (descriptor_ < 0) return false;
  const bool update = std::strchr(mode, '+') != nullptr;
  canRead_ = mode[0] == 'r' || update;
  canWrite_ = mode[0] != 'r' || update;
  appends_ = mode[0] == 'a';
  if (plat::HostFileSize(descriptor_, hostSize_) != 0) hostSize_ = 0;
  return true;
}

bool OLBufferedFile::Window::Holds(int64_t offset, size_t length) const {
  return offset >= start && offset + static_cast<int64_t>(length) <= start + static_cast<int64_t>(bytes.size());
}

void OLBufferedFile::Window::Patch(int64_t offset, std::span<const uint8_t> written) {
  const int64_t from = std::max(offset, start);
  const int64_t to = std::min(offset + static_cast<int64_t>(written.size()), start + static_cast<int64_t>(bytes.size()));
  if (from >= to) return;
  std::memcpy(bytes.data() + (from - start), written.data() + (from - offset), static_cast<size_t>(to - from));
}

bool OLBufferedFile::ReadAt(int64_t offset, std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  if (!IsOpen() || offset < 0) return false;
  if (bytes.empty()) return true;
  Window* window = head_.Holds(offset, bytes.size()) ? &head_ : window_.Holds(offset, bytes.size()) ? &window_ : nullptr;
  if (window == nullptr && NeedsPendingBytes(offset, bytes.size()) && !Flush()) return false;
  if (window == nullptr && bytes.size() < kReadWindowBytes) {
    window = static_cast<uint64_t>(offset) + bytes.size() <= kHeadBytes ? &head_ : &window_;
    if (!Fill(*window, window == &head_ ? 0 : offset, window == &head_ ? kHeadBytes : kReadWindowBytes)) return false;
  }
  if (window == nullptr) return plat::ReadFromHostAt(descriptor_, bytes.data(), bytes.size(), offset, got) == 0;
  const int64_t available = window->start + static_cast<int64_t>(window->bytes.size()) - offset;
  got = static_cast<size_t>(std::clamp<int64_t>(available, 0, static_cast<int64_t>(bytes.size())));
  std::memcpy(bytes.data(), window->bytes.data() + (offset - window->start), got);
  return true;
}

bool OLBufferedFile::Fill(Window& window, int64_t offset, size_t length) {
  window.start = offset;
  window.bytes.resize(length);
  size_t got = 0;
  const bool read = plat::ReadFromHostAt(descriptor_, window.bytes.data(), length, offset, got) == 0;
  window.bytes.resize(read ? got : 0);
  for (const Run& run : pending_) window.Patch(run.start, run.bytes);
  return read;
}

bool OLBufferedFile::WriteAt(int64_t offset, std::span<const uint8_t> bytes, int64_t& written) {
  written = offset;
  if (!IsOpen() || offset < 0) return false;
  if (appends_) written = offset = Size();
  if (offset < 0) return false;
  if (bytes.empty()) return true;
  head_.Patch(offset, bytes);
  window_.Patch(offset, bytes);
  if (!AddToPending(offset, bytes)) return false;
  return PendingBytes() < kPendingLimit || Flush();
}

// Runs that the write touches become one run holding it; a write that touches none
// starts a run, or when large goes to the file at once.
bool OLBufferedFile::AddToPending(int64_t offset, std::span<const uint8_t> bytes) {
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  BridgeGaps(offset, end);
  auto touches = [offset, end](const Run& run) { return offset <= run.End() && end >= run.start; };
  const auto first = std::find_if(pending_.begin(), pending_.end(), touches);
  if (first == pending_.end()) {
    if (bytes.size() >= kPendingLimit) return WriteOut(offset, bytes);
    if (pending_.size() >= kMostRuns && !Flush()) return false;
    pending_.push_back(Run{offset, {bytes.begin(), bytes.end()}});
    return true;
  }
  for (auto other = first + 1; other != pending_.end();) {
    if (!touches(*other)) {
      ++other;
      continue;
    }
    first->Absorb(other->start, other->bytes);
    other = pending_.erase(other);
  }
  first->Absorb(offset, bytes);
  return true;
}

void OLBufferedFile::BridgeGaps(int64_t offset, int64_t end) {
  for (Run& run : pending_) {
    if (run.End() < offset && offset - run.End() <= kBridgeBytes)
      Bridge(run, run.End(), offset);
    else if (end < run.start && run.start - end <= kBridgeBytes)
      Bridge(run, end, run.start);
  }
}

// The run takes the gap's bytes as the file holds them; a gap that another run reaches
// into, or that no window holds, stays.
void OLBufferedFile::Bridge(Run& run, int64_t from, int64_t to) {
  const auto length = static_cast<size_t>(to - from);
  if (Overlaps(from, length)) return;
  const Window* window = head_.Holds(from, length) ? &head_ : window_.Holds(from, length) ? &window_ : nullptr;
  if (window == nullptr) return;
  run.Absorb(from, std::span<const uint8_t>(window->bytes).subspan(static_cast<size_t>(from - window->start), length));
}

void OLBufferedFile::Run::Absorb(int64_t offset, std::span<const uint8_t> written) {
  const int64_t end = offset + static_cast<int64_t>(written.size());
  if (offset < start) {
    bytes.insert(bytes.begin(), static_cast<size_t>(start - offset), uint8_t{0});
    start = offset;
  }
  if (end > End()) bytes.resize(static_cast<size_t>(end - start));
  std::memcpy(bytes.data() + (offset - start), written.data(), written.size());
}

// A read the windows do not hold goes to the host, which must first have the pending
// bytes it reaches, and those that would make the file reach as far.
bool OLBufferedFile::NeedsPendingBytes(int64_t offset, size_t length) const {
  const int64_t end = offset + static_cast<int64_t>(length);
  return Overlaps(offset, length) || (end > hostSize_ && PendingEnd() > hostSize_);
}

bool OLBufferedFile::Overlaps(int64_t offset, size_t length) const {
  const int64_t end = offset + static_cast<int64_t>(length);
  return std::any_of(pending_.begin(), pending_.end(),
                     [offset, end](const Run& run) { return offset < run.End() && end > run.start; });
}

size_t OLBufferedFile::PendingBytes() const {
  size_t total = 0;
  for (const Run& run : pending_) total += run.bytes.size();
  return total;
}

int64_t OLBufferedFile::PendingEnd() const {
  int64_t end = 0;
  for (const Run& run : pending_) end = std::max(end, run.End());
  return end;
}

bool OLBufferedFile::WriteOut(int64_t offset, std::span<const uint8_t> bytes) {
  size_t done = 0;
  const int error = plat::WriteToHostAt(descriptor_, bytes.data(), bytes.size(), offset, done);
  if (done != 0) hostSize_ = std::max(hostSize_, offset + static_cast<int64_t>(done));
  if (error == 0 && done == bytes.size()) return true;
  // The windows were patched with bytes the file may not hold.
  Forget();
  errno = error != 0 ? error : ENOSPC;
  return false;
}

void OLBufferedFile::Forget() {
  head_.bytes.clear();
  window_.bytes.clear();
}

// The runs go in the order of their offsets; after a failure the rest are dropped.
bool OLBufferedFile::Flush() {
  if (!IsOpen()) return false;
  std::sort(pending_.begin(), pending_.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  bool written = true;
  for (const Run& run : pending_) written = written && WriteOut(run.start, run.bytes);
  pending_.clear();
  return written;
}

int64_t OLBufferedFile::Size() {
  if (!IsOpen() || plat::HostFileSize(descriptor_, hostSize_) != 0) return -1;
  return std::max(hostSize_, PendingEnd());
}

bool OLBufferedFile::Close() {
  if (!IsOpen()) return false;
  const bool flushed = Flush();
  const int error = plat::CloseOnHost(descriptor_);
  descriptor_ = -1;
  Forget();
  return flushed && error == 0;
}
