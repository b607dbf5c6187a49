/*
 * Compares two DEVMODEs of one printer and reports only what differs. Between puts three
 * comparisons into one object: the public fields as Describe decodes them, the settings lines as
 * the driver module words them, and a plain count of differing private bytes. The last two keys
 * appear only when there is something to tell.
 */
#include "DevModeChanges.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "DevModeFields.h"
#include "SettingChanges.h"

namespace {

std::string Shown(const Report::Value& value) {
  if (value.is_null()) return "(none)";
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// Each public field whose value differs, "before -> after".
Report::Value PublicChanges(const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  const Report::Value was = DevModeFields::Describe(before)["public part"];
  const Report::Value is = DevModeFields::Describe(after)["public part"];
  Report::Value changes = Report::Value::object();
  for (const auto& [name, value] : is.items()) {
    // A field the earlier record's dmSize does not reach is absent there, so it counts as null and
    // shows as "(none) -> 1".
    const Report::Value earlier = was.value(name, Report::Value());
    if (earlier != value) changes[name] = Shown(earlier) + " -> " + Shown(value);
  }
  return changes;
}

// How many bytes of the private parts differ, the bytes one part has beyond the other
// counted as differing.
size_t PrivateBytesChanged(const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  const size_t common = std::min(before.size(), after.size());
  // Starts with the surplus of the longer record, to which each differing pair adds one: 1000 and
  // 1010 bytes with three differing pairs give 13.
  size_t changed = std::max(before.size(), after.size()) - common;
  for (size_t i = sizeof(DEVMODEW); i < common; ++i) changed += before[i] != after[i] ? 1 : 0;
  return changed;
}

}  // namespace

Report::Value DevModeChanges::Between(const DriverModule& module, const std::u16string& printer,
                                      const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  Report::Value changes = PublicChanges(before, after);
  Report::Value settings = SettingChanges::Between(DevModeFields::Settings(module, printer, before),
                                                   DevModeFields::Settings(module, printer, after));
  if (!settings.empty()) changes["settings changed"] = std::move(settings);
  if (const size_t privateBytes = PrivateBytesChanged(before, after); privateBytes > 0) {
    changes["private bytes changed"] = privateBytes;
  }
  return changes;
}
