#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "writers/fonts/GDownloadedFont.h"

// The record of a font the PCL 5 writer made known to the printer. Its state is its kind
// (a printer-resident font, a downloaded bitmap font or a downloaded TrueType font); value
// 1 is the number of codes it can hold, value 2 the characters sent, value 3 the encoding
// of its download codes. A downloaded font lives in the printer under a PCL font id; a
// split font (a label font) is one printer font per page of 256 codes, each with its own
// id and header. Ids come from one process-wide counter and are never given back: a font
// taken off the printer keeps them, so that sending it again reuses them. A printer knows
// font ids up to 32767 only, so after that the counter starts again at 1001: a process that
// has printed that many fonts reuses the ids of fonts long gone from its printers.
class GPcl5DownloadedFont final : public GDownloadedFont {
 public:
  enum Kind : int32_t { kResidentFont = 1, kBitmapFont = 2, kTrueTypeFont = 3 };
  // The value the id counter starts from: the first id is one more.
  static constexpr int32_t kFirstIdBase = 1000;
  // The greatest font id a printer takes.
  static constexpr int32_t kLastId = 32767;
  static constexpr uint32_t kPageCount = 256;

  using GDownloadedFont::GDownloadedFont;

  // Takes the font off the printer by its ids (by every page id of a split font), then
  // gives its memory back and forgets its characters. A resident font only gives its
  // memory back; a record of size 0 is left alone.
  void Free() override;

  void SetSplit() { split_ = 1; }
  bool IsSplit() const { return split_ != 0; }
  void MarkPageHeaderSent(uint16_t code) { pages_[PageOf(code)].headerSent = 1; }
  bool IsPageHeaderSent(uint16_t code) const { return pages_[PageOf(code)].headerSent != 0; }
  // The font's id, taken from the counter the first time it is asked for.
  int32_t FontId();
  // The id of the code's page of a split font, taken the first time it is asked for.
  int32_t PageFontId(uint16_t code);
  // The id already taken, 0 when none.
  int32_t AssignedFontId() const { return fontId_; }
  int32_t AssignedPageFontId(uint16_t code) const { return pages_[PageOf(code)].fontId; }
  // Starts the process-wide numbering again (the next id is 1001); the writer never
  // does, since two jobs may be numbering at the same time.
  static void ResetIdCounter();

 private:
  struct Page {
    int32_t fontId = 0;
    int32_t headerSent = 0;
  };
  static uint32_t PageOf(uint16_t code) { return (code >> 8) & 0xFFu; }
  static int32_t TakeId();
  void RemoveFromPrinter();

  static std::atomic<int32_t> idCounter_;

  int32_t fontId_ = 0;
  std::array<Page, kPageCount> pages_{};
  int32_t split_ = 0;
};
