#include "ol/disk/OLDiskNodeCache.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "ol/disk/OLDiskBytes.h"
#include "ol/disk/OLFileSpaceManager.h"

namespace {

constexpr int32_t kEmptySlot = -1;
// A block handed out whole may carry up to this many bytes beyond its request.
constexpr int32_t kLargestBlockTail = 7;

}  // namespace

OLDiskNodeCache::OLDiskNodeCache(OLFileSpaceManager& manager, uint32_t capacity, int32_t nodeSize)
    : manager_(manager),
      capacity_(std::clamp<uint32_t>(capacity, 1, std::numeric_limits<uint32_t>::max() /
                                                      static_cast<uint32_t>(std::max(nodeSize, 1)))),
      nodeSize_(nodeSize) {}

OLDiskNodeCache::~OLDiskNodeCache() {
  // A destructor cannot report: a failed flush stays in the manager's error.
  if (manager_.IsUsable()) static_cast<void>(manager_.Flush());
}

bool OLDiskNodeCache::Read(int32_t offset, uint8_t* buffer, bool& fromFile) {
  bool found = false;
  const int32_t slot = Lookup(offset, found);
  fromFile = !found;
  if (slot < 0) return false;
  if (!found && !ReadFromFile(offset, SlotBuffer(slot))) {
    Vacate(slot);
    return false;
  }
  std::memcpy(buffer, SlotBuffer(slot), static_cast<size_t>(nodeSize_));
  return true;
}

bool OLDiskNodeCache::ReadPassing(int32_t offset, uint8_t* buffer, bool& fromFile) {
  const int32_t slot = HeldSlot(offset);
  fromFile = slot < 0;
  if (fromFile) return ReadFromFile(offset, buffer);
  std::memcpy(buffer, SlotBuffer(slot), static_cast<size_t>(nodeSize_));
  return true;
}

// A held node is what the file holds, as every write goes through: the manager keeps
// it for the change's undo without reading the file.
bool OLDiskNodeCache::Write(int32_t offset, const uint8_t* buffer, const uint8_t* before) {
  bool found = false;
  const int32_t slot = Lookup(offset, found);
  if (slot < 0) return false;
  const auto size = static_cast<size_t>(nodeSize_);
  const uint8_t* held = found ? SlotBuffer(slot) : before;
  const bool written = manager_.WriteAt(offset, std::span<const uint8_t>(buffer, size),
                                        held != nullptr ? std::span<const uint8_t>(held, size) : std::span<const uint8_t>());
  std::memcpy(SlotBuffer(slot), buffer, size);
  if (written) return true;
  Vacate(slot);
  return false;
}

void OLDiskNodeCache::Forget(int32_t offset) {
  const auto held = std::find(offsets_.begin(), offsets_.end(), offset);
  if (held != offsets_.end()) Vacate(static_cast<int32_t>(held - offsets_.begin()));
}

// A vacant slot counts as never used, older than every slot in use.
void OLDiskNodeCache::Vacate(int32_t slot) {
  offsets_[static_cast<size_t>(slot)] = kEmptySlot;
  lastUse_[static_cast<size_t>(slot)] = 0;
}

int32_t OLDiskNodeCache::HeldSlot(int32_t offset) const {
  if (offset == kEmptySlot) return -1;
  if (lastSlot_ < offsets_.size() && offsets_[lastSlot_] == offset) return static_cast<int32_t>(lastSlot_);
  const auto held = std::find(offsets_.begin(), offsets_.end(), offset);
  return held != offsets_.end() ? static_cast<int32_t>(held - offsets_.begin()) : -1;
}

int32_t OLDiskNodeCache::Lookup(int32_t offset, bool& found) {
  found = false;
  if (offset == kEmptySlot) return -1;
  const int32_t held = HeldSlot(offset);
  found = held >= 0;
  const int32_t slot = found ? held : ClaimSlot();
  if (slot < 0) return -1;
  offsets_[static_cast<size_t>(slot)] = offset;
  lastUse_[static_cast<size_t>(slot)] = ++lookups_;
  lastSlot_ = static_cast<uint32_t>(slot);
  return slot;
}

// Unused slots first; then the oldest slot (the first of equals). Every node was handed
// to the file when it was written, so a reclaimed slot loses nothing. Slot buffers are
// allocated as slots come into use. A vacant slot is the oldest of all, so one pass
// finds either.
int32_t OLDiskNodeCache::ClaimSlot() {
  const auto oldest = std::min_element(lastUse_.begin(), lastUse_.end());
  const bool vacant = oldest != lastUse_.end() && *oldest == 0;
  if (!vacant && used_ < capacity_) {
    offsets_.push_back(kEmptySlot);
    lastUse_.push_back(0);
    buffers_.resize(buffers_.size() + static_cast<size_t>(nodeSize_));
    return static_cast<int32_t>(used_++);
  }
  return static_cast<int32_t>(oldest - lastUse_.begin());
}

uint8_t* OLDiskNodeCache::SlotBuffer(int32_t slot) {
  return buffers_.data() + static_cast<size_t>(slot) * static_cast<size_t>(nodeSize_);
}

// Reads the length word with the node, in one read, and checks that the block was
// made for a node of this size.
bool OLDiskNodeCache::ReadFromFile(int32_t offset, uint8_t* buffer) {
  std::vector<uint8_t>& block = block_;
  block.resize(static_cast<size_t>(nodeSize_) + 4);
  if (offset - 4 < manager_.FirstDataOffset()) {
    manager_.RecordDataError("Damaged file: node offset " + std::to_string(offset) + " inside the file header");
    return false;
  }
  if (!manager_.ReadAt(offset - 4, block)) return false;
  const int32_t length = oldisk::LoadInt32(block.data());
  const int32_t expected = (nodeSize_ + 7) & ~3;
  if (length < expected || length > expected + kLargestBlockTail) {
    manager_.RecordDataError("Damaged file: block at offset " + std::to_string(offset) + " of length " +
                             std::to_string(length) + " is not a node");
    return false;
  }
  std::memcpy(buffer, block.data() + 4, static_cast<size_t>(nodeSize_));
  return true;
}
