/*
 * Takes a cartridge metrics file apart and feeds each embedded PFM to a GPFMConverter, adding the
 * resulting records to the DIMM file. Each PFM may first be written to a temporary file, because
 * the screen font is installed from a path and not from bytes. Failures and missing faces are
 * gathered in the shared error lists.
 */
#include "ui/controls/fontdimms/GPCMConverter.h"

#include <vector>

#include "driver/GOSFactory.h"
#include "model/values/TextConversion.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "ui/controls/fontdimms/FontImportErrors.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"
#include "ui/controls/fontdimms/GPFMConverter.h"
#include "ui/controls/fontdimms/PcmCartridgeReader.h"
#include "ui/controls/fontdimms/ScreenFontInstaller.h"

namespace {

constexpr const char16_t* kTemporaryPfmTemplate = u"PCM&&&&&.PFM";

// Removes a temporary file when the conversion of one embedded PFM is over, however it ends.
class TemporaryPfm {
 public:
  // An empty path comes with `owned` false, so the destructor then deletes nothing.
  TemporaryPfm(std::u16string path, bool owned) : path_(std::move(path)), owned_(owned) {}
  ~TemporaryPfm() {
    if (owned_) fontdimms::FontFileBytes::Delete(path_);
  }
  TemporaryPfm(const TemporaryPfm&) = delete;
  TemporaryPfm& operator=(const TemporaryPfm&) = delete;
  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
  bool owned_;
};

}  // namespace

std::u16string GPCMConverter::ScreenFontCopy(std::span<const uint8_t> pfm) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !fontdimms::ScreenFontInstaller::LibraryAvailable()) return {};
  OLWString spool;
  factory->GetSpoolDirectory(spool, &printer_);
  OLWString path;
  if (!factory->MakeUniqueFileName(path, spool, OLWString(kTemporaryPfmTemplate), true)) return {};
  const std::u16string copy(path.Data(), path.Length());
  // A copy that could not be written is deleted here, since the caller gets an empty path and
  // would not know what to remove.
  if (!fontdimms::FontFileBytes::Replace(copy, std::vector<uint8_t>(pfm.begin(), pfm.end()))) {
    fontdimms::FontFileBytes::Delete(copy);
    return {};
  }
  return copy;
}

bool GPCMConverter::Convert(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  if (!fontdimms::FontFileBytes::Read(path, fontdimms::PcmCartridgeReader::kMaxFileBytes, bytes)) {
    errors_.damaged.push_back(path);
    return false;
  }
  // The cartridge holds views into `bytes`, which must therefore stay alive and unchanged until
  // the loop is over.
  const fontdimms::PcmCartridge cartridge = fontdimms::PcmCartridgeReader::Read(bytes);
  bool added = false;
  for (std::span<const uint8_t> pfm : cartridge.pfms) {
    const std::u16string copy = ScreenFontCopy(pfm);
    // Lives for one pass of the loop, so the copy outlasts the installation and is removed on the
    // break as well.
    const TemporaryPfm temporary(copy, !copy.empty());
    GPFMConverter converter(printer_);
    if (!converter.ConvertBytes(pfm, path, temporary.Path())) {
      (converter.WasRead() ? errors_.unsupported : errors_.damaged).push_back(converter.FaceText());
      break;
    }
    if (dimm_.AddFont(converter.Record()) != 0) added = true;
    if (!converter.IsInstalled()) errors_.mustInstall.push_back(converter.FaceText());
  }
  // Covers a cartridge that yielded no embedded file at all; those that failed to convert were
  // listed in the loop.
  if (cartridge.damaged && cartridge.pfms.empty()) errors_.damaged.push_back(path);
  if (!added) return false;
  OLWString wide;
  if (!cartridge.name.empty() && NarrowToWide(OLCString(cartridge.name.c_str()), wide) != 0) {
    cartridgeName_.assign(wide.Data(), wide.Length());
    dimm_.SetName(cartridge.name);
  }
  return true;
}
