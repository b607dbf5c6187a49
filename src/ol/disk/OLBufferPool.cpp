/*
 * Spare buffers sit in a list of each thread's own, so no lock is taken; both ways of taking one
 * pop the list's back.
 */
#include "ol/disk/OLBufferPool.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::vector<uint8_t>>& Kept() {
  thread_local std::vector<std::vector<uint8_t>> kept;
  return kept;
}

}  // namespace

std::vector<uint8_t> OLBufferPool::Take() {
  std::vector<uint8_t> buffer = TakeAsIs();
  buffer.clear();
  return buffer;
}

std::vector<uint8_t> OLBufferPool::TakeAsIs() {
  auto& kept = Kept();
  if (kept.empty()) return {};
  std::vector<uint8_t> buffer = std::move(kept.back());
  kept.pop_back();
  return buffer;
}

// When full, the smallest buffer kept makes room for a larger one: large buffers are
// the ones worth keeping.
void OLBufferPool::Give(std::vector<uint8_t>&& buffer) {
  auto& kept = Kept();
  // Capacity counts here, not size: a cleared buffer is still worth keeping, while one without
  // storage would only fill a place.
  if (buffer.capacity() == 0 || buffer.capacity() > kLargestKept) {
    std::vector<uint8_t>().swap(buffer);
    return;
  }
  if (kept.size() < kMostKept) {
    kept.push_back(std::move(buffer));
    return;
  }
  auto smallest = std::min_element(kept.begin(), kept.end(),
                                   [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
  // If the smallest kept holds 16 KB and 64 KB comes in, they trade places and the 16 KB is freed
  // below; on a tie the incoming buffer is freed.
  if (smallest->capacity() < buffer.capacity()) std::swap(*smallest, buffer);
  std::vector<uint8_t>().swap(buffer);
}
