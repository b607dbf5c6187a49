/*
 * Keeps a downloaded font's size in step with its owner's printer memory budget: bytes are
 * reserved as the size grows and released when the font is freed.
 */
#include "writers/fonts/GDownloadedFont.h"

#include "pipeline/peripherals/GPageDescriptionDevice.h"

GDownloadedFont::GDownloadedFont(GPageDescriptionDevice& owner, const OLCString& name) : owner_(owner), name_(name) {}

GDownloadedFont::~GDownloadedFont() = default;

void GDownloadedFont::AddSize(uint32_t bytes) {
  size_ += bytes;
  owner_.ReservePrinterMemory(bytes);
}

void GDownloadedFont::Free() {
  if (size_ == 0) return;
  if (state_ != kResident) owner_.RemoveFont(name_);
  owner_.ReleasePrinterMemory(size_);
  // Comes last because the release needs the size; a second call then stops at size 0.
  ForgetDownload();
}

void GDownloadedFont::ForgetDownload() {
  size_ = 0;
  value2_ = 0;
  characters_.Clear();
}
