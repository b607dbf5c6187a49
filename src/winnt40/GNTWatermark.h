#pragma once

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "winnt40/WatermarkDrawingRecord.h"

class MPersistentObject;

// The watermark of the document a UI driver object prints: chosen from the settings when
// the document starts, drawn into the application's device context at the end of its
// pages, between two private escapes that tell the rendering side the text's colour.
class GNTWatermark {
 public:
  // Which pages get the watermark.
  static constexpr int32_t kNoWatermark = 0;
  static constexpr int32_t kFirstPageOnly = 1;
  static constexpr int32_t kEveryPage = 2;
  // The escape that brackets the drawing, and the marker of its record.
  static constexpr int kColorEscape = 0x303EB8ED;
  static constexpr uint32_t kColorMarker = 0xCFC14712;

  GNTWatermark();
  ~GNTWatermark();
  GNTWatermark(const GNTWatermark&) = delete;
  GNTWatermark& operator=(const GNTWatermark&) = delete;

  // Chooses the document's watermark from the settings (the printer's cached settings,
  // with the user's own watermarks merged into the pool): the selection in the document
  // options, the record of its name in the driver data's pool. No selection, no name or
  // no such record leaves the document without watermark. 1.
  int32_t Prepare(MPersistentObject* settings);
  // Makes the drawing record from a watermark record. 1.
  int32_t Load(MPersistentObject& record);
  // Draws the watermark when the page (pages started so far, counting from 1) should have
  // one. 1 when drawn or when nothing is to be drawn (a context whose state cannot be
  // saved skips the page's watermark), else what Render answers.
  int32_t Draw(HDC dc, int32_t pageCounter);
  // Draws the drawing record's text centred on the page, at its angle, in its font and
  // colour; everything the drawing changes in the context is restored. 1; 0 without a
  // drawing record or when the font cannot be made.
  int32_t Render(HDC dc);
  // The colour the components are drawn in at the shade: a non-zero component is full,
  // the others take the shade's level (255 draws as 232); with text as black all three
  // take the level.
  void ColorComponents(int32_t shade, int32_t& red, int32_t& green, int32_t& blue) const;

  int32_t Mode() const { return mode_; }
  int32_t IsTextAsBlack() const { return textAsBlack_; }
  // Null until the first watermark is loaded.
  const WatermarkDrawingRecord* DrawingRecord() const { return record_.get(); }

 private:
  int32_t mode_ = kNoWatermark;
  int32_t textAsBlack_ = 0;
  std::unique_ptr<WatermarkDrawingRecord> record_;
};
