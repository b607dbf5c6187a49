#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/SizedFont.h"

namespace plat {

// Measures and draws text in the font selected into a device context, in device
// pixels: the font's em height follows the logical height through the mapping mode,
// the escapement turns the baseline, and the character extra widens every advance.
class TextPainter {
 public:
  // Null, with the font engine's reason as ERROR_FILE_NOT_FOUND, when the font's file
  // cannot be opened.
  static std::optional<TextPainter> For(const DeviceContext& dc);

  const SizedFont::Metrics& Metrics() const { return font_->GetMetrics(); }
  // Device advances of each character (`spacing`: logical advances given by the caller).
  std::vector<int> Advances(std::u32string_view text, const INT* spacing) const;
  int Width(std::u32string_view text) const;
  // Draws text whose reference point is the device point `origin`, aligned by the
  // context's text alignment (the alignment given instead when set).
  void Draw(Painter& painter, POINT origin, std::u32string_view text, const INT* spacing, UINT align) const;

  static std::u32string CodePoints(std::u16string_view text);

 private:
  TextPainter(const DeviceContext& dc, std::shared_ptr<SizedFont> font) : dc_(&dc), font_(std::move(font)) {}

  const DeviceContext* dc_;
  std::shared_ptr<SizedFont> font_;
};

}  // namespace plat
