#pragma once
// Helpers of the font cache tests: blocks of given bytes and the stored bytes of the
// persistent object's part.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/values/GDataBlock.h"

namespace writerfonts::test {

using model::test::Bytes;
using model::test::Put16;
using model::test::Put32;

// A block owning a copy of the bytes.
inline std::unique_ptr<GDataBlock> OwningBlock(const Bytes& bytes) {
  auto* data = new uint8_t[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), data);
  return std::make_unique<GDataBlock>(data, static_cast<uint32_t>(bytes.size()), 1);
}

inline Bytes BytesOf(const GDataBlock* block) {
  if (block == nullptr || block->Data() == nullptr) return {};
  return Bytes(block->Data(), block->Data() + block->Size());
}

// The frame of an outermost object save and the persistent object's part (version, id 0,
// serial number).
inline void PutOutermostFrame(Bytes& bytes, uint16_t classId, uint32_t serial) {
  Put32(bytes, 0x8888);
  Put16(bytes, classId);
  Put32(bytes, 1);
  Put32(bytes, 0);
  Put32(bytes, serial);
}

}  // namespace writerfonts::test
