#pragma once

#include "ol/disk/OLFreeList.h"

// The free-list block of 268 bytes: magic 0x1235, 32 extent slots.
class OLLargeFreeList : public OLFreeList {
 public:
  static constexpr uint16_t kMagic = 0x1235;
  static constexpr int32_t kCapacity = 32;
  static constexpr int32_t kBlockSize = 268;

  explicit OLLargeFreeList(OLFileSpaceManager& manager);
};
