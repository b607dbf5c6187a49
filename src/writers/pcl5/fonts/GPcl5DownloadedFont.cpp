/*
 * Gives downloaded fonts their ids and takes the fonts off the printer. An id is drawn from the
 * shared counter when first asked for, for the font or for one page. Free removes the font while
 * its ids and state are still at hand, and only then lets the base release the memory.
 */
#include "writers/pcl5/fonts/GPcl5DownloadedFont.h"

#include "writers/pcl5/GPcl5e.h"

std::atomic<int32_t> GPcl5DownloadedFont::idCounter_{GPcl5DownloadedFont::kFirstIdBase};

int32_t GPcl5DownloadedFont::TakeId() {
  int32_t last = idCounter_.load();
  int32_t next = 0;
  // A failed exchange reloads last, so next has to be worked out again inside the loop; 32767 is
  // followed by 1001.
  do {
    next = last >= kLastId ? kFirstIdBase + 1 : last + 1;
  } while (!idCounter_.compare_exchange_weak(last, next));
  return next;
}

void GPcl5DownloadedFont::ResetIdCounter() { idCounter_.store(kFirstIdBase); }

int32_t GPcl5DownloadedFont::FontId() {
  if (fontId_ == 0) fontId_ = TakeId();
  return fontId_;
}

int32_t GPcl5DownloadedFont::PageFontId(uint16_t code) {
  Page& page = pages_[PageOf(code)];
  if (page.fontId == 0) page.fontId = TakeId();
  return page.fontId;
}

void GPcl5DownloadedFont::RemoveFromPrinter() {
  auto* writer = dynamic_cast<GPcl5e*>(&Owner());
  // A font-wide id takes precedence: the page ids are then not looked at.
  if (fontId_ != 0) {
    if (writer != nullptr) writer->RemoveFontById(fontId_);
    return;
  }
  for (Page& page : pages_) {
    if (page.fontId == 0) continue;
    if (writer != nullptr) writer->RemoveFontById(page.fontId);
    // The id stays but the header is gone from the printer, so the page's next use must send it
    // again.
    page.headerSent = 0;
  }
}

void GPcl5DownloadedFont::Free() {
  if (Size() == 0) return;
  if (State() != kResidentFont) RemoveFromPrinter();
  // The base gives the memory back; the writer's removal by name does nothing.
  GDownloadedFont::Free();
}
