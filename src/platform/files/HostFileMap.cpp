/*
 * Serves reads and in-place writes of a host file by memcpy through one shared mapping, which is
 * made at the first copy and made again longer when a copy reaches past it. CopyOut and Store take
 * the same path: hold ShrinkLock shared, refresh the known size if needed, check the range against
 * it, map far enough, then copy. OpenOnHost holds that lock alone while it truncates, and the
 * count it raises tells each mapping that its size is out of date.
 */
#include "platform/files/HostFileMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "platform/files/HostFileIo.h"

namespace plat {

namespace {

// Room mapped beyond the file's end, so that a growing file is mapped again only when
// its size has doubled.
constexpr size_t kLeastMappedBytes = 1024 * 1024;

// Copies out of mappings hold this shared; truncating opens hold it alone.
std::shared_mutex& ShrinkLock() {
  static std::shared_mutex lock;
  return lock;
}

// Truncating opens made in this process; changed only under ShrinkLock.
std::atomic<uint64_t> shrinks{0};

// Twice the end, at least 1 MiB, rounded up to whole pages: an end of 100 bytes maps 1 MiB, one of
// 3 MiB maps 6 MiB.
size_t MappedLengthFor(int64_t end) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t wanted = std::max(2 * static_cast<size_t>(end), kLeastMappedBytes);
  return (wanted + page - 1) / page * page;
}

}  // namespace

int OpenOnHost(const std::filesystem::path& path, int flags) {
  if ((flags & O_TRUNC) == 0) return open(path.c_str(), flags | O_CLOEXEC, 0666);
  std::unique_lock noCopies(ShrinkLock());
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC, 0666);
  // Raised before the lock is let go, so the next copy sees it; a failed open counts too, which
  // costs only another size query.
  ++shrinks;
  return descriptor;
}

uint64_t TruncatingOpenCount() { return shrinks.load(); }

HostFileMap::~HostFileMap() { Detach(); }

void HostFileMap::Attach(int descriptor, bool writable) {
  Detach();
  descriptor_ = descriptor;
  writable_ = writable;
}

void HostFileMap::Detach() {
  Unmap();
  descriptor_ = -1;
  writable_ = false;
  refused_ = false;
  size_ = 0;
  sizeAsked_ = false;
}

void HostFileMap::Grew(int64_t end) { size_ = std::max(size_, end); }

size_t HostFileMap::CopyOut(int64_t offset, std::span<uint8_t> bytes) {
  if (descriptor_ < 0 || refused_ || offset < 0 || bytes.empty()) return 0;
  std::shared_lock noShrinking(ShrinkLock());
  AskSizeWhenShrunk();
  // With a size of 100, 20 bytes asked at 90 give 10, and at 120 none.
  const auto available = static_cast<size_t>(std::clamp<int64_t>(size_ - offset, 0, static_cast<int64_t>(bytes.size())));
  if (available == 0 || !MapAtLeast(offset + static_cast<int64_t>(available))) return 0;
  std::memcpy(bytes.data(), static_cast<const uint8_t*>(base_) + offset, available);
  return available;
}

int HostFileMap::Store(int64_t offset, std::span<const uint8_t> bytes, size_t& done) {
  done = 0;
  if (!writable_ || descriptor_ < 0 || refused_ || offset < 0 || bytes.empty()) return kNotHeld;
  std::shared_lock noShrinking(ShrinkLock());
  AskSizeWhenShrunk();
  // All or nothing, and settled before any fault is taken, so a caller falling back to a write
  // call does not take faults twice.
  if (!Holds(offset, bytes.size()) || !MapAtLeast(offset + static_cast<int64_t>(bytes.size()))) return kNotHeld;
  size_t storing = 0;
  if (const int error = TakeWriteFaults(bytes.size(), storing); error != 0) return error;
  std::memcpy(static_cast<uint8_t*>(base_) + offset, bytes.data(), storing);
  done = storing;
  return 0;
}

bool HostFileMap::Holds(int64_t offset, size_t length) const {
  return offset >= 0 && offset + static_cast<int64_t>(length) <= size_;
}

// Called with ShrinkLock held: no truncation can come between the question and the copy.
void HostFileMap::AskSizeWhenShrunk() {
  if (sizeAsked_ && shrinksSeen_ == shrinks) return;
  if (HostFileSize(descriptor_, size_) != 0) size_ = 0;
  sizeAsked_ = true;
  shrinksSeen_ = shrinks;
}

bool HostFileMap::MapAtLeast(int64_t end) {
  if (static_cast<uint64_t>(end) <= mapped_) return true;
  // The base address may change here, so callers add their offset to base_ only afterwards.
  Unmap();
  const size_t length = MappedLengthFor(end);
  CountHostFileCall();
  const int access = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
  void* base = mmap(nullptr, length, access, MAP_SHARED, descriptor_, 0);
  if (base == MAP_FAILED) {
    // Stays set until Detach, so a refused mapping is not tried at every copy.
    refused_ = true;
    return false;
  }
  base_ = base;
  mapped_ = length;
  return true;
}

void HostFileMap::Unmap() {
  if (base_ == nullptr) return;
  CountHostFileCall();
  munmap(base_, mapped_);
  base_ = nullptr;
  mapped_ = 0;
}

}  // namespace plat
