/*
 * Copies a font's LOGFONTW out for GetObjectW and reads its face name, stopping at the end of the
 * array if there is no terminator.
 */
#include "platform/gdi/GdiFont.h"

#include <cstring>

namespace plat {

int GdiFont::Describe(int size, void* out) const {
  const int needed = static_cast<int>(sizeof(LOGFONTW));
  if (out == nullptr) return needed;
  // A buffer that is too small gets nothing, not a partial record.
  if (size < needed) return 0;
  std::memcpy(out, &font_, sizeof font_);
  return needed;
}

std::u16string GdiFont::FaceName() const {
  size_t length = 0;
  while (length < LF_FACESIZE && font_.lfFaceName[length] != 0) ++length;
  return std::u16string(font_.lfFaceName, length);
}

}  // namespace plat
