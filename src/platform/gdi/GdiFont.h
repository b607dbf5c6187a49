#pragma once

#include <string>

#include "platform/gdi/GdiObject.h"

namespace plat {

// A logical font: the LOGFONTW it was made from. It is matched to a font file only when
// text is measured or drawn (FontEngine).
class GdiFont : public GdiObject {
 public:
  explicit GdiFont(const LOGFONTW& font) : font_(font) {}

  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* out) const override;

  const LOGFONTW& Logical() const { return font_; }
  std::u16string FaceName() const;

 private:
  LOGFONTW font_;
};

}  // namespace plat
