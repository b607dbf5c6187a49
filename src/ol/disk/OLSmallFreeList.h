#pragma once

#include "ol/disk/OLFreeList.h"

// The free-list block of 92 bytes: magic 0x1234, 10 extent slots.
class OLSmallFreeList : public OLFreeList {
 public:
  static constexpr uint16_t kMagic = 0x1234;
  static constexpr int32_t kCapacity = 10;
  static constexpr int32_t kBlockSize = 92;

  explicit OLSmallFreeList(OLFileSpaceManager& manager);
};
