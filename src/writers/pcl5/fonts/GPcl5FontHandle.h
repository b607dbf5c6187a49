#pragma once

#include <cstdint>
#include <memory>

#include "writers/fonts/GFontHandle.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFont.h"

class GDeviceFontDescription;
class GPageDescriptionDevice;

// A counted reference to a GPcl5DownloadedFont. A handle made for a writer makes a new
// record of the kind; clones share the record. A resident font's handle keeps the
// printer's description of it.
class GPcl5FontHandle final : public GFontHandle {
 public:
  GPcl5FontHandle(GPageDescriptionDevice& writer, GPcl5DownloadedFont::Kind kind);
  explicit GPcl5FontHandle(GPcl5DownloadedFont& font);

  [[nodiscard]] std::unique_ptr<GPcl5FontHandle> Clone() const;

  GPcl5DownloadedFont& Pcl5Font() const { return static_cast<GPcl5DownloadedFont&>(Font()); }
  int32_t Kind() const { return Font().State(); }
  // The codes the font can hold: the record's -1 reads as 65535.
  uint16_t Capacity() const { return static_cast<uint16_t>(Font().Value1()); }
  void SetCapacity(uint16_t capacity) { Font().SetValue1(static_cast<int16_t>(capacity)); }
  uint16_t Downloaded() const { return static_cast<uint16_t>(Font().Value2()); }
  int32_t Encoding() const { return Font().Value3(); }

  void SetSplit() { Pcl5Font().SetSplit(); }
  void MarkPageHeaderSent(uint16_t code) { Pcl5Font().MarkPageHeaderSent(code); }
  int32_t FontId() const { return Pcl5Font().FontId(); }
  int32_t PageFontId(uint16_t code) const { return Pcl5Font().PageFontId(code); }
  static void ResetIdCounter() { GPcl5DownloadedFont::ResetIdCounter(); }
  bool IsPageHeaderSent(uint16_t code) const { return Pcl5Font().IsPageHeaderSent(code); }

  // Borrowed from the writer's device font lists; null for downloaded fonts.
  const GDeviceFontDescription* Description() const { return description_; }
  void SetDescription(const GDeviceFontDescription* description) { description_ = description; }

 private:
  const GDeviceFontDescription* description_ = nullptr;
};
