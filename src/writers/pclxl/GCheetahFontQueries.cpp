// The writer's answers to the print side's questions about fonts: whether a font is
// downloaded or served by a font the printer holds.

#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontSource.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/fonts/XLFontData.h"

namespace {

// Treatment flags: the font goes to the printer as TrueType data or as bitmaps.
constexpr uint32_t kTreatAsTrueType = 16;
constexpr uint32_t kTreatAsBitmaps = 28;
constexpr uint32_t kTreatAsText = 4;
// A printer-resident font serves the font: one on a font DIMM, or another.
constexpr uint32_t kResidentOnDimm = 72;
constexpr uint32_t kResident = 8;
// The text kinds a resident font is looked for.
constexpr uint32_t kPlainTextFound = 32;
constexpr uint32_t kOtherTextFound = 48;

uint32_t ResidentAnswer(const GDeviceFontDescription& description) {
  const int32_t storage = description.StorageCode();
  return storage >= 4 && storage <= 7 ? kResidentOnDimm : kResident;
}

}  // namespace

uint32_t GCheetah::QueryFontSupport(const GDownloadableFontProxy& font) {
  GFontSource* source = GFontSource::Of(font.Font());
  const uint8_t flags = source == nullptr ? 0 : source->DownloadFlags();
  uint32_t answer = kTreatAsText;
  if ((flags & GFontSource::kTrueTypeDownload) != 0) answer += kTreatAsTrueType;
  if ((flags & GFontSource::kBitmapDownload) == 0) return answer;
  answer += kTreatAsBitmaps;
  MarkDeviceFontsUsed();
  const GDeviceFontDescription* description = FindDeviceFontDescription(font);
  return description != nullptr ? ResidentAnswer(*description) : answer;
}

uint32_t GCheetah::FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind, int32_t,
                                  int32_t, DeviceFontAnswer& answer) {
  answer = DeviceFontAnswer();
  if (textKind < 0 || textKind > 2) return kTreatAsText;
  MarkDeviceFontsUsed();
  const GDeviceFontDescription* description = FindDeviceFontDescription(font);
  if (description == nullptr) return textKind == 0 ? kPlainTextFound : kOtherTextFound;
  answer.description = description;
  answer.name = description->Data();
  if (codeKind == 0) answer.mappedCode = static_cast<uint16_t>(description->PrimarySymbolSet());
  if (codeKind == 1) answer.mappedCode = xlfont::SymbolSetFor(font.Descriptor().glyphSelector);
  return ResidentAnswer(*description);
}
