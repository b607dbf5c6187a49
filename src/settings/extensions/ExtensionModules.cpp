/*
 * Turns a bare file name into a path inside the module directory and loads the library there. A
 * refused name becomes an empty path, which the load function answers with null before
 * LoadLibraryW is reached.
 */
#include "settings/extensions/ExtensionModules.h"

#include <string_view>

#include "driver/GOSFactory.h"
#include "model/values/TextConversion.h"
#include "platform/modules/Modules.h"

namespace ext {

bool IsPlainModuleName(const OLWString& name) {
  const std::u16string_view text(name.Data(), name.Length());
  // The length 4 keeps the NUL in the search set, which a plain literal would lose. "a.dll"
  // passes, "a..dll" does not.
  return !text.empty() && text != u"." && text.find_first_of(std::u16string_view(u"\\/:\0", 4)) == text.npos &&
         text.find(u"..") == text.npos;
}

OLWString PathInModuleDirectory(const OLWString& name) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !IsPlainModuleName(name)) return OLWString();
  OLWString path;
  factory->GetModuleDirectory(path);
  path.Append(u"\\", 1);
  path.Append(name.Data(), name.Length());
  return path;
}

HMODULE LoadFromModuleDirectory(const OLWString& name) {
  const OLWString path = PathInModuleDirectory(name);
  return path.IsEmpty() ? nullptr : LoadLibraryW(path.Data());
}

HMODULE LoadFromModuleDirectory(const OLCString& name) {
  OLWString wide;
  (void)NarrowToWide(name, wide);
  return LoadFromModuleDirectory(wide);
}

}  // namespace ext
