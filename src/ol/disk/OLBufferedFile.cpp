#include "ol/disk/OLBufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ol/disk/OLBufferPool.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/HostFileIo.h"

OLBufferedFile::~OLBufferedFile() {
  if (IsOpen()) static_cast<void>(Close());
}

bool OLBufferedFile::Open(const char* windowsName, const char* mode) {
  if (IsOpen() || mode == nullptr) return false;
  int64_t size = -1;
  descriptor_ = plat::OpenDescriptor(windowsName, mode, &size);
  if (descriptor_ < 0) return false;
  const bool update = std::strchr(mode, '+') != nullptr;
  canRead_ = mode[0] == 'r' || update;
  canWrite_ = mode[0] != 'r' || update;
  appends_ = mode[0] == 'a';
  wrote_ = false;
  if (size >= 0)
    hostSize_ = size;
  else if (plat::HostFileSize(descriptor_, hostSize_) != 0)
    hostSize_ = 0;
  // A file opened to append writes at its end whatever the offset: only its reads go
  // through the mapping.
  if (canRead_) map_.Attach(descriptor_, canWrite_ && !appends_);
  return true;
}

bool OLBufferedFile::ReadAnywhere(int64_t offset, std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  if (!IsOpen() || offset < 0) return false;
  if (bytes.empty()) return true;
  // A window holds what the file holds with the pending bytes over it.
  if (Window* window = WindowHolding(offset, bytes.size())) {
    got = CopyFromWindow(*window, offset, bytes);
    return true;
  }
  if (ReadMappedAndPending(offset, bytes)) {
    got = bytes.size();
    return true;
  }
  if (bytes.size() <= kLargestMappedBytes) hotPages_.CountUse(offset, bytes.size());
  size_t fromFile = 0;
  const bool read = bytes.size() < kWindowBytes
                        ? ReadThroughWindow(offset, bytes, fromFile)
                        : plat::ReadFromHostAt(descriptor_, bytes.data(), bytes.size(), offset, fromFile) == 0;
  if (!read) return false;
  got = ExtendWithPending(offset, bytes, fromFile);
  return true;
}

// The host gave the first `fromFile` bytes; pending bytes lie over them and reach
// further where they run past the host's end, the bytes between reading as the zeros
// the file will hold there once they are written. Answers how many bytes the read got.
size_t OLBufferedFile::ExtendWithPending(int64_t offset, std::span<uint8_t> bytes, size_t fromFile) const {
  const int64_t pendingReach = std::clamp<int64_t>(PendingEnd() - offset, 0, static_cast<int64_t>(bytes.size()));
  const size_t got = std::max(fromFile, static_cast<size_t>(pendingReach));
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(fromFile), bytes.begin() + static_cast<std::ptrdiff_t>(got),
            uint8_t{0});
  LayPendingOver(offset, bytes.first(got));
  return got;
}

// Copies from the window holding the bytes; when none does, the window least recently
// used is filled first.
bool OLBufferedFile::ReadThroughWindow(int64_t offset, std::span<uint8_t> bytes, size_t& got) {
  Window* window = WindowHolding(offset, bytes.size());
  if (window == nullptr) {
    window = &*std::min_element(windows_.begin(), windows_.end(),
                                [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
    lastWindow_ = static_cast<size_t>(window - windows_.data());
    if (!FillWindow(*window, offset)) return false;
  }
  got = CopyFromWindow(*window, offset, bytes);
  return true;
}

// Reads the window at offset, up to the host's known end so that the read needs no
// second call to meet it; a small file not yet written is read whole. Pending bytes are
// laid over what the host gave.
bool OLBufferedFile::FillWindow(Window& window, int64_t offset) {
  const bool whole = !wrote_ && hostSize_ <= kLargestWholeFile && offset < hostSize_;
  window.start = whole ? 0 : offset;
  window.truncations = plat::TruncatingOpenCount();
  const size_t wanted = whole                  ? static_cast<size_t>(hostSize_)
                        : offset < hostSize_ ? static_cast<size_t>(std::min<int64_t>(kWindowBytes, hostSize_ - offset))
                                             : kWindowBytes;
  if (window.room.capacity() == 0) window.room = OLBufferPool::TakeAsIs();
  if (window.room.size() < wanted) window.room.resize(wanted);
  size_t filled = 0;
  const bool read = plat::ReadFromHostAt(descriptor_, window.room.data(), wanted, window.start, filled) == 0;
  window.length = read ? filled : 0;
  NoteWindowBounds();
  if (!read) return false;
  for (const Run& run : pending_) window.Patch(run.start, run.bytes);
  return true;
}

size_t OLBufferedFile::CopyFromWindow(Window& window, int64_t offset, std::span<uint8_t> bytes) {
  window.lastUse = ++windowUses_;
  const int64_t available = window.End() - offset;
  const auto got = static_cast<size_t>(std::clamp<int64_t>(available, 0, static_cast<int64_t>(bytes.size())));
  std::memcpy(bytes.data(), window.room.data() + (offset - window.start), got);
  return got;
}

// Reads mostly go on where the last one ended: the window used last is asked first.
OLBufferedFile::Window* OLBufferedFile::WindowHolding(int64_t offset, size_t length) {
  const uint64_t truncations = plat::TruncatingOpenCount();
  if (windows_[lastWindow_].Holds(offset, length, truncations)) return &windows_[lastWindow_];
  for (size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i].Holds(offset, length, truncations)) {
      lastWindow_ = i;
      return &windows_[i];
    }
  }
  return nullptr;
}

void OLBufferedFile::PatchEachWindow(int64_t offset, std::span<const uint8_t> written) {
  const int64_t end = offset + static_cast<int64_t>(written.size());
  for (Window& window : windows_) {
    if (offset < window.End() && end > window.start) window.Patch(offset, written);
  }
}

void OLBufferedFile::NoteWindowBounds() {
  windowsStart_ = INT64_MAX;
  windowsEnd_ = 0;
  for (const Window& window : windows_) {
    if (window.length == 0) continue;
    windowsStart_ = std::min(windowsStart_, window.start);
    windowsEnd_ = std::max(windowsEnd_, window.End());
  }
}

void OLBufferedFile::ClearWindows() {
  for (Window& window : windows_) window.length = 0;
  NoteWindowBounds();
}

void OLBufferedFile::Window::Patch(int64_t offset, std::span<const uint8_t> written) {
  const int64_t from = std::max(offset, start);
  const int64_t to = std::min(offset + static_cast<int64_t>(written.size()), End());
  if (from >= to) return;
  std::memcpy(room.data() + (from - start), written.data() + (from - offset), static_cast<size_t>(to - from));
}

// Serves the whole read without the host: what the mapping shows of the file, and past
// the file's known end the bytes of one pending run; pending bytes lie over the rest.
bool OLBufferedFile::ReadMappedAndPending(int64_t offset, std::span<uint8_t> bytes) {
  const bool mappable = bytes.size() <= kLargestMappedBytes && hotPages_.AreHot(offset, bytes.size());
  const size_t mapped = mappable ? map_.CopyOut(offset, bytes) : 0;
  if (mapped < bytes.size() && !OneRunHolds(offset + static_cast<int64_t>(mapped), bytes.size() - mapped))
    return false;
  LayPendingOver(offset, bytes);
  return true;
}

bool OLBufferedFile::OneRunHolds(int64_t offset, size_t length) const {
  const int64_t end = offset + static_cast<int64_t>(length);
  return std::any_of(pending_.begin(), pending_.end(),
                     [offset, end](const Run& run) { return run.start <= offset && end <= run.End(); });
}

void OLBufferedFile::LayPendingOver(int64_t offset, std::span<uint8_t> bytes) const {
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  for (const Run& run : pending_) {
    const int64_t from = std::max(offset, run.start);
    const int64_t to = std::min(end, run.End());
    if (from < to)
      std::memcpy(bytes.data() + (from - offset), run.bytes.data() + (from - run.start), static_cast<size_t>(to - from));
  }
}

bool OLBufferedFile::WriteAnywhere(int64_t offset, std::span<const uint8_t> bytes, int64_t& written) {
  if (!IsOpen() || offset < 0) return false;
  if (appends_) written = offset = Size();
  if (offset < 0) return false;
  if (bytes.empty()) return true;
  wrote_ = true;
  PatchWindows(offset, bytes);
  if (!AddToPending(offset, bytes)) return false;
  return pendingBytes_ < kPendingLimit || Flush();
}

// Runs that the write touches become one run holding it; a write that touches none
// starts a run, or when large goes to the file at once.
bool OLBufferedFile::AddToPending(int64_t offset, std::span<const uint8_t> bytes) {
  if (AddToKnownRun(offset, bytes)) return true;
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  auto touches = [offset, end](const Run& run) { return offset <= run.End() && end >= run.start; };
  const auto first = std::find_if(pending_.begin(), pending_.end(), touches);
  if (first == pending_.end()) {
    if (bytes.size() >= kPendingLimit) return WriteOut(offset, bytes);
    if (pending_.size() >= kMostRuns && !Flush()) return false;
    pending_.push_back(Run{offset, TakeSpareBuffer()});
    pending_.back().bytes.assign(bytes.begin(), bytes.end());
    pendingBytes_ += bytes.size();
    lastRun_ = pending_.size() - 1;
  } else {
    JoinRuns(first, offset, bytes);
  }
  NoteTailRun();
  return true;
}

bool OLBufferedFile::AddToTailRun(int64_t offset, std::span<const uint8_t> bytes) {
  Run& tail = pending_[tailRun_];
  if (offset < tail.start || offset > tail.End()) return false;
  pendingBytes_ -= tail.bytes.size();
  tail.Absorb(offset, bytes);
  pendingBytes_ += tail.bytes.size();
  pendingEnd_ = tail.End();
  lastRun_ = tailRun_;
  return true;
}

// The first run the write touches absorbs the others it touches, then the write.
void OLBufferedFile::JoinRuns(std::vector<Run>::iterator first, int64_t offset, std::span<const uint8_t> bytes) {
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  pendingBytes_ -= first->bytes.size();
  for (auto other = first + 1; other != pending_.end();) {
    if (offset > other->End() || end < other->start) {
      ++other;
      continue;
    }
    first->Absorb(other->start, other->bytes);
    pendingBytes_ -= other->bytes.size();
    KeepAsSpare(std::move(other->bytes));
    other = pending_.erase(other);
  }
  first->Absorb(offset, bytes);
  pendingBytes_ += first->bytes.size();
  lastRun_ = static_cast<size_t>(first - pending_.begin());
}

void OLBufferedFile::NoteTailRun() {
  pendingEnd_ = 0;
  tailRun_ = kNoRun;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].End() <= pendingEnd_) continue;
    pendingEnd_ = pending_[i].End();
    tailRun_ = i;
  }
}

void OLBufferedFile::Run::Absorb(int64_t offset, std::span<const uint8_t> written) {
  const int64_t end = offset + static_cast<int64_t>(written.size());
  if (offset < start) {
    bytes.insert(bytes.begin(), static_cast<size_t>(start - offset), uint8_t{0});
    start = offset;
  }
  if (offset == End()) {
    bytes.insert(bytes.end(), written.begin(), written.end());
    return;
  }
  if (end > End()) bytes.resize(static_cast<size_t>(end - start));
  std::memcpy(bytes.data() + (offset - start), written.data(), written.size());
}

bool OLBufferedFile::WriteOut(int64_t offset, std::span<const uint8_t> bytes) {
  size_t done = 0;
  const bool mappable = bytes.size() <= kLargestMappedBytes && hotPages_.AreHot(offset, bytes.size());
  int error = mappable ? map_.Store(offset, bytes, done) : plat::HostFileMap::kNotHeld;
  if (error == plat::HostFileMap::kNotHeld) {
    if (bytes.size() <= kLargestMappedBytes) hotPages_.CountUse(offset, bytes.size());
    error = plat::WriteToHostAt(descriptor_, bytes.data(), bytes.size(), offset, done);
  }
  if (done != 0) {
    hostSize_ = std::max(hostSize_, offset + static_cast<int64_t>(done));
    map_.Grew(hostSize_);
  }
  if (error == 0 && done == bytes.size()) return true;
  // The windows were patched with bytes the file may not hold.
  ClearWindows();
  errno = error != 0 ? error : ENOSPC;
  return false;
}

// The runs go in the order of their offsets; after a failure the rest are dropped.
bool OLBufferedFile::Flush() {
  if (!IsOpen()) return false;
  std::sort(pending_.begin(), pending_.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  bool written = true;
  for (const Run& run : pending_) written = written && WriteOut(run.start, run.bytes);
  for (Run& run : pending_) KeepAsSpare(std::move(run.bytes));
  pending_.clear();
  pendingBytes_ = 0;
  pendingEnd_ = 0;
  tailRun_ = kNoRun;
  lastRun_ = kNoRun;
  return written;
}

// The largest buffer a run let go of is kept for the next run, the others for other
// files: runs come and go with every flush, and giving their memory back to the system
// each time costs more than the writes.
std::vector<uint8_t> OLBufferedFile::TakeSpareBuffer() {
  if (spare_.capacity() == 0) return OLBufferPool::Take();
  std::vector<uint8_t> buffer = std::move(spare_);
  spare_ = {};
  buffer.clear();
  return buffer;
}

// A closed file reads and writes no more: its buffers go to the next file opened.
void OLBufferedFile::ReleaseBuffers() {
  for (Window& window : windows_) {
    OLBufferPool::Give(std::move(window.room));
    window.room = {};
  }
  ClearWindows();
  OLBufferPool::Give(std::move(spare_));
}

void OLBufferedFile::KeepAsSpare(std::vector<uint8_t>&& buffer) {
  if (buffer.capacity() > spare_.capacity()) std::swap(buffer, spare_);
  OLBufferPool::Give(std::move(buffer));
}

int64_t OLBufferedFile::Size() {
  if (!IsOpen() || plat::HostFileSize(descriptor_, hostSize_) != 0) return -1;
  return std::max(hostSize_, PendingEnd());
}

bool OLBufferedFile::Close() {
  if (!IsOpen()) return false;
  const bool flushed = Flush();
  map_.Detach();
  ReleaseBuffers();
  const int error = plat::CloseOnHost(descriptor_);
  descriptor_ = -1;
  return flushed && error == 0;
}

bool OLBufferedFile::Seal(OLFileSeal& seal) {
  if (!IsOpen() || !Flush() || plat::HostFileSize(descriptor_, hostSize_) != 0) return false;
  seal = OLFileSeal::Empty();
  if (hostSize_ == 0) return true;
  uint8_t first = 0;
  size_t got = 0;
  if (wrote_ || hostSize_ > kLargestWholeFile || !ReadAt(0, std::span<uint8_t>(&first, 1), got)) return SealFromHost(seal);
  const Window* whole = WindowHolding(0, static_cast<size_t>(hostSize_));
  if (whole == nullptr) return SealFromHost(seal);
  seal.Add(std::span<const uint8_t>(whole->room.data(), whole->length));
  return true;
}

// The file's bytes read from the host a run at a time, past the windows.
bool OLBufferedFile::SealFromHost(OLFileSeal& seal) {
  seal = OLFileSeal::Empty();
  std::vector<uint8_t> buffer = OLBufferPool::TakeAsIs();
  buffer.resize(kPendingLimit);
  bool read = true;
  while (read && seal.size < hostSize_) {
    const auto wanted = static_cast<size_t>(std::min<int64_t>(kPendingLimit, hostSize_ - seal.size));
    size_t done = 0;
    read = plat::ReadFromHostAt(descriptor_, buffer.data(), wanted, seal.size, done) == 0 && done == wanted;
    if (read) seal.Add(std::span<const uint8_t>(buffer.data(), done));
  }
  OLBufferPool::Give(std::move(buffer));
  return read;
}
