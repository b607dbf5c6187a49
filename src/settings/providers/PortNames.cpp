/*
 * Classifies a port by the spelling of its name alone; no port is opened. The tests run from
 * special to general, so "LPT1:" and "FILE:" are recognised before the trailing colon would make
 * them kNamed.
 */
#include "settings/providers/PortNames.h"

#include <cctype>
#include <string_view>

#include "model/values/TextConversion.h"

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// "LPT1" or "LPT1:" for the prefix "lpt": four characters, or five with ':' last, the
// fourth a digit.
bool IsDeviceName(std::string_view name, std::string_view prefix) {
  // The shape is tested first, which keeps name[3] within the text. "COM10:" has six characters,
  // so it is no serial name and ends up as kNamed.
  const bool shapeFits = name.size() == 4 || (name.size() == 5 && name[4] == ':');
  return shapeFits && EqualNoCase(name.substr(0, 3), prefix) && std::isdigit(static_cast<unsigned char>(name[3])) != 0;
}

}  // namespace

PortKind ClassifyPortName(const OLWString& portName) {
  OLCString narrow;
  static_cast<void>(WideToNarrow(portName, narrow));  // always 1
  const std::string_view name(narrow.Data(), narrow.Length());
  if (name.starts_with("\\\\")) return PortKind::kNetwork;
  if (IsDeviceName(name, "lpt")) return PortKind::kParallel;
  if (IsDeviceName(name, "com")) return PortKind::kSerial;
  if (EqualNoCase(name, "file:")) return PortKind::kFile;
  if (name.ends_with(':')) return PortKind::kNamed;
  return PortKind::kOther;
}
