#include "driver/GFontSetFiles.h"

#include "driver/GOSFactory.h"

namespace {

constexpr const char16_t* kSetValueNames[GFontSetFiles::kSetCount] = {
    u"ROMAddOnFonts1", u"ROMAddOnFonts2", u"DiskFonts1", u"DiskFonts2", u"FlashFonts1",
    u"FlashFonts2",    u"DIMMFonts1",     u"DIMMFonts2", u"DIMMFonts3", u"DIMMFonts4"};

bool IsSet(int set) { return set >= 0 && set < GFontSetFiles::kSetCount; }

OLWString ModuleDirectory(GOSFactory& factory) {
  OLWString directory;
  factory.GetModuleDirectory(directory);
  return directory;
}

OLWString SeparatorText(const GOSFactory& factory) {
  const char16_t separator[] = {factory.GetPathSeparator(), 0};
  return OLWString(separator);
}

bool HasSeparator(const OLWString& text, char16_t separator) {
  for (uint32_t i = 0; i < text.Length(); ++i) {
    if (text.CharAt(i) == separator) return true;
  }
  return false;
}

}  // namespace

OLWString GFontSetFiles::GetFontSetFile(GDriver& driver, int set) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !IsSet(set)) return OLWString();
  OLWString stored;
  factory->GetPrinterString(stored, &driver, OLWString(kSetValueNames[set]), OLWString());
  if (stored.IsEmpty() || HasSeparator(stored, factory->GetPathSeparator())) return stored;
  const OLWString directory = ModuleDirectory(*factory);
  return directory.IsEmpty() ? stored : directory + SeparatorText(*factory) + stored;
}

bool GFontSetFiles::SetFontSetFile(GDriver& driver, int set, const OLWString& path) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !IsSet(set)) return false;
  const OLWString directory = ModuleDirectory(*factory);
  OLWString stored = path;
  if (!directory.IsEmpty()) {
    const OLWString prefix = directory + SeparatorText(*factory);
    if (path.Length() > prefix.Length() &&
        OLWString(path.Data(), prefix.Length()).CompareWithWString(prefix.Data(), true) == 0) {
      stored = OLWString(path.Data() + prefix.Length(), path.Length() - prefix.Length());
    }
  }
  return factory->SetPrinterString(&driver, OLWString(kSetValueNames[set]), stored);
}

bool GFontSetFiles::SetMassStorageFonts(GDriver& driver, int32_t flag) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr && factory->SetPrinterDword(&driver, OLWString(u"MassStorageFonts"), flag == 1 ? 1 : 0);
}
