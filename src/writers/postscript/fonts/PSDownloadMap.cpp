/*
 * Keeps one bitset for each marked font id; numbers out of range are ignored by Mark and read as
 * not defined.
 */
#include "writers/postscript/fonts/PSDownloadMap.h"

bool PSDownloadMap::IsDefined(int32_t fontId, int32_t block) const {
  if (!InRange(fontId, block)) return false;
  const auto found = blocks_.find(fontId);
  return found != blocks_.end() && found->second.test(static_cast<size_t>(block));
}

void PSDownloadMap::Mark(int32_t fontId, int32_t block) {
  if (!InRange(fontId, block)) return;
  blocks_[fontId].set(static_cast<size_t>(block));
  if (fontId > highest_) highest_ = fontId;
}

// The highest id marked stays as it was.
void PSDownloadMap::Clear(int32_t fontId) { blocks_.erase(fontId); }
