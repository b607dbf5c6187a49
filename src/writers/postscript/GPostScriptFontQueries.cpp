// The PostScript writer's answers to the print side's questions about fonts: how a font
// reaches the printer, and whether one of the printer's own fonts serves it.

#include "model/attributes/GDeviceFontList.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontSource.h"
#include "writers/postscript/GPostScript.h"

namespace {

// Left to the print side: far-east fonts and outline fonts of paired metrics.
constexpr uint32_t kPsqNotForThePrinter = 128;
constexpr uint32_t kPsqResident = 8;
// The next three values are added together to describe a downloadable font, so they must stay
// separate bits.
constexpr uint32_t kPsqOutlines = 16;
constexpr uint32_t kPsqBitmaps = 32;
constexpr uint32_t kPsqAsText = 4;
// These two answers reuse the flag values above: 32 equals the bitmap flag, and 48 is outlines
// plus bitmaps, 16 + 32.
constexpr uint32_t kPsqPlainText = 32;
constexpr uint32_t kPsqOtherText = 48;

bool PsqIsFarEast(int32_t characterSet) { return characterSet >= 17 && characterSet <= 23; }

}  // namespace

uint32_t GPostScript::QueryFontSupport(const GDownloadableFontProxy& font) {
  const GFontDescriptor& descriptor = font.Descriptor();
  if (PsqIsFarEast(descriptor.glyphSelector)) return kPsqNotForThePrinter;
  GFontSource* source = GFontSource::Of(font.Font());
  // A font without a source counts as having no download flags and ends up with the answer 4.
  const uint8_t flags = source == nullptr ? 0 : source->DownloadFlags();
  const bool outlines = (flags & GFontSource::kTrueTypeDownload) != 0;
  if (descriptor.metric22 == 1 && outlines) return kPsqNotForThePrinter;
  // Outline and bitmap flags together give 48, bitmaps alone 32, outlines alone 16 + 4 = 20, and
  // neither gives 4.
  const uint32_t answer =
      (outlines ? kPsqOutlines : 0) + ((flags & GFontSource::kBitmapDownload) != 0 ? kPsqBitmaps : kPsqAsText);
  // A font without the bitmap flag is answered here, before the printer's own fonts are searched,
  // so it cannot get 8 from this query.
  if ((answer & kPsqAsText) != 0) return answer;
  MarkDeviceFontsUsed();
  return FindResidentDescription(font).description != nullptr ? kPsqResident : answer;
}

uint32_t GPostScript::FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind, int32_t,
                                     int32_t, DeviceFontAnswer& answer) {
  // Cleared first so that the early returns leave no name or description from an earlier query.
  answer = DeviceFontAnswer();
  const GFontDescriptor& descriptor = font.Descriptor();
  const bool otherText = textKind == 1 || textKind == 2;
  // The paired-metric test applies to text kinds 1 and 2 only; far-east character sets are refused
  // for all kinds.
  if ((otherText && descriptor.metric22 == 1) || PsqIsFarEast(descriptor.glyphSelector)) return kPsqNotForThePrinter;
  const uint32_t notFound = textKind == 0 ? kPsqPlainText : otherText ? kPsqOtherText : kPsqAsText;
  if (notFound == kPsqAsText) return notFound;
  MarkDeviceFontsUsed();
  const ResidentMatch match = FindResidentDescription(font);
  if (match.description == nullptr) return notFound;
  const char* name = nullptr;
  // Code kind 0 looks the name up by the description's extra value, where 0 means there is none;
  // kind 1 uses the font's character set. With any other kind, or no name found, the answer is
  // still 8 with the description, and the name stays empty.
  if (codeKind == 0 && match.description->ExtraValue() != 0) name = match.list->NameForCode(match.description->ExtraValue());
  if (codeKind == 1) name = match.list->NameForAltCode(static_cast<uint32_t>(descriptor.glyphSelector));
  if (name != nullptr) answer.name = OLCString(name);
  answer.description = match.description;
  return kPsqResident;
}
