/*
 * Turns the bytes of one PFM into a font record. PfmFontReader parses them and asks the printer's
 * driver, through a callback, which selection string it accepts; the screen font is then installed
 * and the record named. The face text is updated along the way, so that after a failure it holds
 * the best description known so far.
 */
#include "ui/controls/fontdimms/GPFMConverter.h"

#include <vector>

#include "driver/GUIDriver.h"
#include "model/values/TextConversion.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "ui/controls/fontdimms/PfmFontReader.h"
#include "ui/controls/fontdimms/ScreenFontInstaller.h"

namespace {

constexpr uint16_t kBoldFrom = 700;

std::u16string WidenPfmText(const std::string& narrow) {
  OLWString wide;
  if (narrow.empty() || NarrowToWide(OLCString(narrow.c_str()), wide) == 0) return {};
  return std::u16string(wide.Data(), wide.Length());
}

std::string NarrowPfmText(const std::u16string& wide) {
  OLCString narrow;
  if (wide.empty() || WideToNarrow(OLWString(wide.c_str(), static_cast<uint32_t>(wide.size())), narrow) == 0) return {};
  return std::string(narrow.Data(), narrow.Length());
}

}  // namespace

bool GPFMConverter::Convert(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  faceText_ = path;
  if (!fontdimms::FontFileBytes::Read(path, fontdimms::PfmFontReader::kMaxFileBytes, bytes)) return false;
  return ConvertBytes(bytes, path, path);
}

bool GPFMConverter::ConvertBytes(std::span<const uint8_t> bytes, const std::u16string& sourcePath,
                                 const std::u16string& screenFontPath) {
  faceText_ = sourcePath;
  // A driver that is not a GUIDriver gives null here, and the callback then refuses every
  // selection string.
  const auto* device = dynamic_cast<GUIDriver*>(&printer_);
  const auto accepts = [device](const std::string& selection) {
    return device != nullptr && device->DeviceAcceptsPassThrough(OLCString(selection.c_str())) != 0;
  };
  const fontdimms::PfmFont font = fontdimms::PfmFontReader::Read(bytes, accepts);
  read_ = font.outcome != fontdimms::PfmFont::Outcome::kDamaged;
  if (!read_) return false;
  const std::u16string face = WidenPfmText(font.face);
  faceText_ = face;
  if (font.outcome != fontdimms::PfmFont::Outcome::kConverted) {
    // The face was readable but the font cannot be used, so the source path is added to tell apart
    // files with the same face.
    faceText_ = face + u"  (" + sourcePath + u")";
    return false;
  }
  record_ = font.record;
  std::u16string fontName = face;
  // Without a file to install from (a cartridge's copy could not be made) the face stays.
  if (!screenFontPath.empty()) fontdimms::ScreenFontInstaller::Install(screenFontPath, fontName, faceText_);
  installed_ = fontdimms::ScreenFontInstaller::IsInstalled(fontName);
  record_.name = NarrowPfmText(fontName);
  // The suffixes add up in this order: a font name "Arial" with weight 700 and italic set becomes
  // "Arial -Bd -It".
  if (record_.weight >= kBoldFrom) record_.name += " -Bd";
  if (record_.italic != 0) record_.name += " -It";
  return true;
}
