#include "writers/postscript/fonts/PSDownloadMap.h"

PSDownloadMap::PSDownloadMap() : bits_(std::make_unique<std::array<std::bitset<kBlocks>, kFontIds>>()) {}

bool PSDownloadMap::IsDefined(int32_t fontId, int32_t block) const {
  return InRange(fontId, block) && (*bits_)[static_cast<size_t>(fontId)].test(static_cast<size_t>(block));
}

void PSDownloadMap::Mark(int32_t fontId, int32_t block) {
  if (!InRange(fontId, block)) return;
  (*bits_)[static_cast<size_t>(fontId)].set(static_cast<size_t>(block));
  if (fontId > highest_) highest_ = fontId;
}

void PSDownloadMap::Clear(int32_t fontId) {
  if (InRange(fontId, 0)) (*bits_)[static_cast<size_t>(fontId)].reset();
}
