/*
 * Reads two of the user's regional settings from the registry on each call, without caching; when
 * ReadInternational fails, the callers fall back to false and to a point.
 */
#include "ui/controls/paper/RegionalSettings.h"

#include <array>

#include "model/values/TextConversion.h"
#include "ol/strings/OLWString.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/LastError.h"

namespace paper {

namespace {

// The REG_SZ value under the user's international settings; false when it cannot be read.
bool ReadInternational(const char16_t* name, OLCString& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  std::array<char16_t, 16> text{};
  DWORD type = 0;
  // Only 15 of the 16 characters are offered, so the last one stays zero and ends the text even if
  // the stored value has no terminator. A longer value makes the query fail.
  DWORD size = sizeof(char16_t) * (text.size() - 1);
  const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  return WideToNarrow(OLWString(text.data()), out) != 0 && out.Length() != 0;
}

}  // namespace

bool MeasuresInInches() {
  OLCString measure;
  return ReadInternational(u"iMeasure", measure) && measure == "1";
}

OLCString DecimalSeparator() {
  OLCString separator;
  return ReadInternational(u"sDecimal", separator) ? separator : OLCString(".");
}

}  // namespace paper
