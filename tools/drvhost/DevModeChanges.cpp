#include "DevModeChanges.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "DevModeFields.h"
#include "SettingChanges.h"
#include "platform/text/TextConversion.h"

namespace {

struct NumberField {
  const char* name;
  size_t offset;
  size_t size;
};

#define Z410_FIELD(member) {#member, offsetof(DEVMODEW, member), sizeof(DEVMODEW::member)}
constexpr NumberField kNumberFields[] = {
    Z410_FIELD(dmFields),        Z410_FIELD(dmOrientation), Z410_FIELD(dmPaperSize),  Z410_FIELD(dmPaperLength),
    Z410_FIELD(dmPaperWidth),    Z410_FIELD(dmScale),       Z410_FIELD(dmCopies),     Z410_FIELD(dmDefaultSource),
    Z410_FIELD(dmPrintQuality),  Z410_FIELD(dmColor),       Z410_FIELD(dmDuplex),     Z410_FIELD(dmYResolution),
    Z410_FIELD(dmTTOption),      Z410_FIELD(dmCollate),     Z410_FIELD(dmNup),        Z410_FIELD(dmICMMethod),
    Z410_FIELD(dmICMIntent),     Z410_FIELD(dmMediaType),   Z410_FIELD(dmDitherType), Z410_FIELD(dmDriverExtra),
};
#undef Z410_FIELD

int64_t NumberAt(const std::vector<BYTE>& bytes, const NumberField& field) {
  if (field.size == sizeof(SHORT)) {
    SHORT value = 0;
    std::memcpy(&value, bytes.data() + field.offset, sizeof value);
    return value;
  }
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + field.offset, sizeof value);
  return value;
}

std::string FormNameOf(const std::vector<BYTE>& bytes) {
  WCHAR name[CCHFORMNAME] = {};
  std::memcpy(name, bytes.data() + offsetof(DEVMODEW, dmFormName), sizeof name);
  return plat::ToUtf8(std::u16string(name, std::find(name, name + CCHFORMNAME, u'\0')));
}

}  // namespace

Report::Value DevModeChanges::Between(const DriverModule& module, const std::u16string& printer,
                                      const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  Report::Value changes = Report::Value::object();
  if (before.size() < sizeof(DEVMODEW) || after.size() < sizeof(DEVMODEW)) return changes;
  for (const NumberField& field : kNumberFields) {
    const int64_t was = NumberAt(before, field);
    const int64_t is = NumberAt(after, field);
    if (was != is) changes[field.name] = std::to_string(was) + " -> " + std::to_string(is);
  }
  if (FormNameOf(before) != FormNameOf(after)) changes["dmFormName"] = FormNameOf(before) + " -> " + FormNameOf(after);
  Report::Value settings = SettingChanges::Between(DevModeFields::Settings(module, printer, before),
                                                   DevModeFields::Settings(module, printer, after));
  if (!settings.empty()) changes["settings changed"] = std::move(settings);
  size_t privateBytes = 0;
  const size_t common = std::min(before.size(), after.size());
  for (size_t i = sizeof(DEVMODEW); i < common; ++i) privateBytes += before[i] != after[i] ? 1 : 0;
  privateBytes += std::max(before.size(), after.size()) - common;
  if (privateBytes > 0) changes["private bytes changed"] = privateBytes;
  return changes;
}
