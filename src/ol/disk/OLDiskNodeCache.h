#pragma once
// A small write-through cache of B-tree nodes of one OLFileSpaceManager file. Reads
// are served from the cache when the node is held; writes go to the cache and to the
// file at once. When every slot is used, the least recently used slot is reclaimed.

#include <cstdint>
#include <vector>

class OLFileSpaceManager;

class OLDiskNodeCache {
 public:
  // The capacity is cut to what 32-bit sizes can hold, and is at least one slot.
  OLDiskNodeCache(OLFileSpaceManager& manager, uint32_t capacity, int32_t nodeSize);
  // Flushes the file.
  ~OLDiskNodeCache();
  OLDiskNodeCache(const OLDiskNodeCache&) = delete;
  OLDiskNodeCache& operator=(const OLDiskNodeCache&) = delete;

  // Copies the node at offset into buffer (node-size bytes); `fromFile` tells whether it
  // was read from the file now rather than held. A node read from the file must sit in a
  // block whose length word fits the node size. False on failure.
  [[nodiscard]] bool Read(int32_t offset, uint8_t* buffer, bool& fromFile);
  // As Read, but a node not held is read from the file without taking a slot: a walk
  // over every node would only push out the nodes that insertions come back to.
  [[nodiscard]] bool ReadPassing(int32_t offset, uint8_t* buffer, bool& fromFile);
  // Stores the node and writes it to the file. `before`, when not null, holds what the
  // file holds at offset (a held node is known without it). False on failure.
  [[nodiscard]] bool Write(int32_t offset, const uint8_t* buffer, const uint8_t* before = nullptr);
  // Drops the node at offset: its block was freed and may come to hold anything.
  void Forget(int32_t offset);
  uint32_t Capacity() const { return capacity_; }

 private:
  // The slot holding offset, or a claimed slot (found is false); -1 on failure.
  int32_t Lookup(int32_t offset, bool& found);
  // The slot holding offset, or -1.
  int32_t HeldSlot(int32_t offset) const;
  int32_t ClaimSlot();
  void Vacate(int32_t slot);
  uint8_t* SlotBuffer(int32_t slot);
  [[nodiscard]] bool ReadFromFile(int32_t offset, uint8_t* buffer);

  OLFileSpaceManager& manager_;
  uint32_t capacity_;
  uint32_t used_ = 0;
  int32_t nodeSize_;
  std::vector<int32_t> offsets_;
  // When each slot was last used, counted in look-ups from 1: the smallest is the oldest,
  // and a vacant slot's is 0.
  std::vector<uint64_t> lastUse_;
  uint64_t lookups_ = 0;
  // The slot found last: a node is mostly read and written again before the next.
  uint32_t lastSlot_ = 0;
  std::vector<uint8_t> buffers_;
  // A node's block as read from the file, length word first.
  std::vector<uint8_t> block_;
};
