// The job driver's downloaded-font database: made with the driver and at every binding,
// flushed by the job, dropped when the driver is kept for reuse.

#include <memory>

#include "driver/job/GJobDriver.h"
#include "writers/fonts/GFontDatabase.h"

GFontDatabase* GJobDriver::GetFontDatabase() const { return fontDatabase_.get(); }

int32_t GJobDriver::ReloadFontDatabase(const OLWString& spoolFile) {
  return fontDatabase_ != nullptr ? fontDatabase_->LoadFromSpoolFile(spoolFile) : 0;
}

int32_t GJobDriver::SaveFontDatabase(const OLWString& spoolFile) {
  return fontDatabase_ != nullptr ? fontDatabase_->SaveToSpoolFile(spoolFile) : 1;
}

void GJobDriver::FlushFontDatabase() {
  if (fontDatabase_ != nullptr) fontDatabase_->Reset();
}

void GJobDriver::RenewFontDatabase() {
  // The old database goes first: its reset deletes the font spool files it wrote.
  fontDatabase_.reset();
  fontDatabase_ = std::make_unique<GFontDatabase>(this);
}
