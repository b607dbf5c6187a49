/*
 * Splits a registry-style name into hive, key path and value name. The first two backslashes
 * enclose the hive and the last one starts the value name, so the key path between may hold
 * backslashes of its own.
 */
#include "winnt40/GRegistryPathName.h"

#include "platform/registry/RegistryApi.h"

namespace {

// The hive number as written, when it is one of the two accepted ones.
std::optional<HKEY> HiveOf(std::u16string_view text) {
  // The text must match exactly; the same handle written unsigned or in hexadecimal is refused.
  if (text == u"-2147483647") return HKEY_CURRENT_USER;
  if (text == u"-2147483646") return HKEY_LOCAL_MACHINE;
  return std::nullopt;
}

}  // namespace

bool GRegistryPathName::IsRegistryPath(const OLWString& name) {
  return name.Length() >= 3 && name.CharAt(0) == u'?' && name.CharAt(1) == u'?' && name.CharAt(2) == u'?';
}

std::optional<GRegistryPathName> GRegistryPathName::Parse(const OLWString& name) {
  if (!IsRegistryPath(name)) return std::nullopt;
  const std::u16string_view text(name.Data(), name.Length());
  const size_t first = text.find(u'\\');
  if (first == std::u16string_view::npos) return std::nullopt;
  const size_t second = text.find(u'\\', first + 1);
  const size_t last = text.rfind(u'\\');
  // With just two backslashes the last one is also the second, which leaves no room for a key
  // path.
  if (second == std::u16string_view::npos || last <= second) return std::nullopt;
  const std::optional<HKEY> hive = HiveOf(text.substr(first + 1, second - first - 1));
  const std::u16string_view keyPath = text.substr(second + 1, last - second - 1);
  const std::u16string_view valueName = text.substr(last + 1);
  if (!hive || keyPath.empty() || valueName.empty()) return std::nullopt;
  GRegistryPathName parts;
  parts.hive = *hive;
  parts.keyPath = std::u16string(keyPath);
  parts.valueName = OLWString(valueName.data(), static_cast<uint32_t>(valueName.size()));
  return parts;
}
