#pragma once

#include <memory>

#include "writers/fonts/GFontHandle.h"
#include "writers/pclxl/fonts/GXLDownloadedFont.h"

class GDeviceFontDescription;
class GPageDescriptionDevice;

// A counted reference to a GXLDownloadedFont. A handle made for a writer makes a new
// record of the kind; clones share the record. A device font's handle keeps the printer's
// description of it.
class GXLFontHandle final : public GFontHandle {
 public:
  GXLFontHandle(GPageDescriptionDevice& writer, GXLDownloadedFont::Kind kind);
  explicit GXLFontHandle(GXLDownloadedFont& font);

  [[nodiscard]] std::unique_ptr<GXLFontHandle> Clone() const;

  GXLDownloadedFont& XLFont() const { return static_cast<GXLDownloadedFont&>(Font()); }
  int32_t Kind() const { return Font().State(); }
  // Characters the header declared, and those sent.
  int16_t Capacity() const { return Font().Value1(); }
  int16_t Downloaded() const { return Font().Value2(); }
  // The encoding of the codes the font was downloaded with.
  int32_t Encoding() const { return Font().Value3(); }
  // Borrowed from the writer's device font lists; null for downloaded fonts.
  const GDeviceFontDescription* Description() const { return description_; }
  void SetDescription(const GDeviceFontDescription* description) { description_ = description; }

 private:
  const GDeviceFontDescription* description_ = nullptr;
};
