/*
 * Turns the settings in a DEVMODE's private part into indented text, or reports why that part is
 * refused. Both public calls first run SetDevMode(nullptr) on the driver and need a DEVMODE
 * handler from it, and that handler judges the private part. Describe then has the settings
 * unpacked into a tree it owns, and DescribeObject walks the tree depth first, appending each
 * object's entry to one shared string.
 */
#include "winnt40/GDevModeDescription.h"

#include <memory>
#include <string_view>

#include "model/attributes/AttributeIdCatalogue.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "ol/persistence/OLFactory.h"
#include "platform/text/TextConversion.h"
#include "settings/devmode/GDevModeLayout.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// Deeper than any settings tree; a damaged one ends here.
constexpr int kMaxDepth = 64;

// A class the factory has no name for is shown by its number, such as "class 12".
std::string ClassName(const MPersistentObject& object) {
  const OLStringID name = OLFactoryStringIdOf(object.ClassId());
  return name.Length() != 0 ? std::string(name.Data(), name.Length()) : "class " + std::to_string(object.ClassId());
}

std::string IdText(int32_t id) {
  const std::optional<std::string_view> name = AttributeIdCatalogue::NameOf(id);
  std::string text = std::to_string(id);
  if (name) text.append(1, ' ').append(*name);
  return text;
}

// The settings keep their narrow texts in the ANSI code page; hosts read UTF-8. A byte that
// code page cannot decode shows as '?'.
std::string Utf8Of(const OLCString& narrow) { return plat::AnsiToUtf8(std::string_view(narrow.Data(), narrow.Length())); }

// An empty result means the object is of none of these kinds, and its line then ends after the id.
// An empty string attribute still shows as a pair of quotes, since they are added here. A range
// holding 5 between 1 and 99 reads "5 in 1..99".
std::string ValueText(const MPersistentObject& object) {
  if (const auto* value = dynamic_cast<const GValueAttribute*>(&object)) return std::to_string(value->Value());
  if (const auto* value = dynamic_cast<const GValue32Attribute*>(&object)) return std::to_string(value->Value());
  if (const auto* range = dynamic_cast<const GRangeAttribute*>(&object)) {
    return std::to_string(range->Value()) + " in " + std::to_string(range->Min()) + ".." + std::to_string(range->Max());
  }
  if (const auto* text = dynamic_cast<const GStringAttribute*>(&object)) {
    return '"' + Utf8Of(text->Value()) + '"';
  }
  return {};
}

}  // namespace

std::string GDevModeDescription::Describe(GNTUIDriver& driver, const DEVMODEW& devMode) {
  // The handler is asked for only once SetDevMode has answered nonzero. An empty text from here
  // makes the exported entry point answer 0.
  if (driver.SetDevMode(nullptr) == 0 || driver.GetDevModeHandler() == nullptr) return {};
  GNTDevModeHandler& handler = *driver.GetDevModeHandler();
  if (!handler.IsOwnPrivatePart(devMode)) return {};
  std::unique_ptr<GAttributeComposite> settings = handler.UnpackSettings(GDevModeLayout::PrivatePart(devMode), 0);
  std::string text;
  if (settings) DescribeObject(*settings, 0, text);
  return text;
}

std::string GDevModeDescription::WhyPrivatePartIsNotTaken(GNTUIDriver& driver, const DEVMODEW& devMode) {
  if (driver.SetDevMode(nullptr) == 0 || driver.GetDevModeHandler() == nullptr) return {};
  return driver.GetDevModeHandler()->WhyPrivatePartIsNotTaken(devMode);
}

void GDevModeDescription::DescribeObject(MPersistentObject& object, int depth, std::string& text) {
  const std::string value = ValueText(object);
  text.append(2 * static_cast<size_t>(depth), ' ').append(ClassName(object)).append(1, ' ').append(IdText(object.Id()));
  if (!value.empty()) text.append(": ").append(value);
  text.push_back('\n');
  // An object at depth 64 still gets its own line; only its children are left out, which bounds
  // the recursion.
  if (depth >= kMaxDepth) return;
  std::unique_ptr<MCountedPtrIterator> children(object.NewIterator());
  while (children && children->Advance()) {
    if (MPersistentObject* child = children->Current()) DescribeObject(*child, depth + 1, text);
  }
}
