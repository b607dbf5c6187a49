/*
 * Runs one feature handler against a served configuration and reads back what it did. An import
 * fills the change list, which the Recorded methods look up by id; an export leaves its traces in
 * the call record, which ExportsIn reduces to plain lines. Both runs serve the configuration
 * first, then create the library and the handler from it.
 */
#include "DMCFeatureCases.h"

#include <sstream>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/devmode/GSettingsLookup.h"

namespace dmctest {

std::string ExportsIn(const std::string& calls) {
  std::istringstream lines(calls);
  std::string line;
  std::string exports;
  const std::string prefix = "DMCSetExport(";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    // Drops the prefix and the closing bracket, then turns the first comma into "=":
    // "DMCSetExport(a,1)" becomes "a=1". A matching line must therefore hold a comma and end with
    // the bracket.
    std::string arguments = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    arguments[arguments.find(',')] = '=';
    exports += arguments + "\n";
  }
  return exports;
}

int32_t DMCFeatureTest::Import(const MakeHandler& make, const std::string& config) {
  Serve(config);
  GDMCLibrary library;
  return make(library)->Import(tree.get(), &changes);
}

int32_t DMCFeatureTest::Export(const MakeHandler& make, std::string& exported, const std::string& config,
                               MPersistentObject* from) {
  Serve(config);
  int32_t result = 0;
  {
    // The inner scope ends the library's life before the calls are read, so the record also covers
    // what happens while it closes.
    GDMCLibrary library;
    result = make(library)->Export(from != nullptr ? from : tree.get());
  }
  exported = ExportsIn(Calls());
  return result;
}

int16_t DMCFeatureTest::Recorded(int32_t id) const {
  const GValueAttribute* value = AttributeAccess::Find<GValueAttribute>(const_cast<GAttributeComposite*>(&changes), id);
  return value == nullptr ? int16_t{-32768} : value->Value();
}

std::vector<int32_t> DMCFeatureTest::RecordedIds() {
  std::vector<int32_t> ids;
  for (MPersistentObject* entry : GSettingsLookup::Children(changes)) ids.push_back(entry->Id());
  return ids;
}

std::string DMCFeatureTest::RecordedText(int32_t id) {
  const GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(&changes, id);
  return text == nullptr ? "(none)" : std::string(text->Value().Data(), text->Value().Length());
}

}  // namespace dmctest
