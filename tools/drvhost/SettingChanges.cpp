/*
 * Compares two indented text listings of an object tree and reports the settings that differ.
 * SettingsOf turns each listing into paths with values, using the indentation to find each line's
 * parent, and Between matches the two by path. Changed and added settings come first, in the order
 * of the later listing, then the removed ones in the order of the earlier.
 */
#include "SettingChanges.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kValueSeparator = ": ";
constexpr char kAbsent[] = "(none)";

struct Setting {
  std::string path;
  std::string value;
};

// An open object of the tree being read: its path and how often each name was seen among
// its children.
struct Parent {
  std::string path;
  std::map<std::string, int> childNames;
};

// "GStringAttribute 383 SelectedWatermarkName" names itself by its catalogue name,
// "GStringAttribute 0" by its class and id.
std::string NameOf(std::string_view head) {
  // The second space ends the id: in "GStringAttribute 383 SelectedWatermarkName" it is at 20, so
  // the name starts at 21. With fewer than two spaces the whole head is the name.
  const size_t idEnd = head.find(' ', head.find(' ') + 1);
  return idEnd == std::string_view::npos ? std::string(head) : std::string(head.substr(idEnd + 1));
}

std::string ClassOf(std::string_view head) { return std::string(head.substr(0, head.find(' '))); }

std::vector<Setting> SettingsOf(const Report::Value& lines) {
  std::vector<Setting> settings;
  // The first entry is the root with an empty path. It is never dropped, since at least one parent
  // is kept for any indent.
  std::vector<Parent> parents = {Parent{}};
  for (const Report::Value& line : lines) {
    const std::string text = line.get<std::string>();
    // Two spaces make one level: an indent of 4 keeps three parents, the root and two open
    // objects.
    const size_t indent = text.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    // A line deeper than one below its parent is taken as that parent's child.
    parents.resize(std::min(indent / 2 + 1, parents.size()));
    const size_t separator = text.find(kValueSeparator, indent);
    const std::string_view head = std::string_view(text).substr(indent, separator - indent);
    std::string name = NameOf(head);
    const int seen = ++parents.back().childNames[name];
    // Numbers repeated names under one parent to keep paths apart: the second "Tray" becomes "Tray
    // #2". Inserting one before it therefore shifts the numbers of those after it.
    if (seen > 1) name += " #" + std::to_string(seen);
    std::string path = parents.size() == 1 ? name : parents.back().path + "/" + name;
    // A line without a value gets its class as value, so an object replaced by one of another
    // class still shows as a change.
    settings.push_back({path, separator == std::string::npos ? ClassOf(head)
                                                             : text.substr(separator + kValueSeparator.size())});
    // Any line may turn out to have children, so each is opened as a parent; the next line's
    // indent decides whether it stays.
    parents.push_back(Parent{std::move(path), {}});
  }
  return settings;
}

}  // namespace

Report::Value SettingChanges::Between(const Report::Value& before, const Report::Value& after) {
  const std::vector<Setting> earlier = SettingsOf(before);
  // The views point into `earlier`, which must stay unchanged while this map is in use.
  std::map<std::string_view, std::string_view> unmatched;
  for (const Setting& setting : earlier) unmatched.emplace(setting.path, setting.value);
  Report::Value changes = Report::Value::object();
  for (const Setting& setting : SettingsOf(after)) {
    const auto found = unmatched.find(setting.path);
    const std::string was(found == unmatched.end() ? kAbsent : found->second);
    if (was != setting.value) changes[setting.path] = was + " -> " + setting.value;
    // What is matched is taken out, so the paths left at the end are those missing from the later
    // listing.
    if (found != unmatched.end()) unmatched.erase(found);
  }
  // Walks the list and not the map, which is sorted by path, to keep the listing's order.
  for (const Setting& setting : earlier) {
    if (unmatched.count(setting.path) != 0) changes[setting.path] = setting.value + " -> " + kAbsent;
  }
  return changes;
}
