/*
 * Takes a font's blocks and memory back from the printer and numbers records from one process-wide
 * counter.
 */
#include "writers/postscript/fonts/GPSDownloadedFont.h"

#include <atomic>

#include "writers/postscript/GPostScript.h"
#include "writers/postscript/fonts/PSType1.h"

namespace {

// Shared by every record of the process.
std::atomic<uint32_t> psRecordNumberCounter{0};

}  // namespace

void GPSDownloadedFont::Free() {
  if (Size() == 0) return;
  if (State() != kResidentFont) {
    if (auto* writer = dynamic_cast<GPostScript*>(&Owner())) {
      const std::string name(Name().Data(), Name().Length());
      writer->DeleteFontBlocks(psfont::FontIdFromName(name), State());
    }
    // The next call of Number() then takes a new number for the font.
    number_ = 0;
  }
  Owner().ReleasePrinterMemory(Size());
  ForgetDownload();
}

uint32_t GPSDownloadedFont::Number() {
  // Counting before use keeps 0 free to mean no number yet.
  if (number_ == 0) number_ = ++psRecordNumberCounter;
  return number_;
}

int32_t GPSDownloadedFont::ResetNumbers() {
  psRecordNumberCounter = 0;
  return 1;
}
