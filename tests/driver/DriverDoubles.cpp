/*
 * Gives the driver tests canned answers and a driver filled from a JSON model description.
 * LoadZ410Model reads the description, runs the builder over the whole of it, then builds the
 * printer, the model and three mapping lists node by node, and hands them to the driver only when
 * nothing unexpected was reported. Z410DefaultSettings afterwards copies the default settings out
 * of the configuration the driver holds, and gives null when there is no configuration.
 */
#include "DriverDoubles.h"

#include <filesystem>

#include "DescriptionSet.h"
#include "Diagnostics.h"
#include "ModelBuilder.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GResourceMappingList.h"
#include "ol/strings/OLCString.h"
#include "support/BuildPaths.h"

namespace driver::test {
namespace {

// The pipeline's peripheral classes that the models name and this tree does not have yet.
bool IsAwaitedClassProblem(const Diagnostics::Entry& entry) {
  // The closing quote belongs to the compared prefix, so an unknown class whose name merely begins
  // with GPrinter still counts as a real problem.
  for (const char* name : {"GPeripheralComposite", "GPrinter", "GPJL"}) {
    if (entry.message.starts_with(std::string("unknown class \"") + name + "\"")) return true;
  }
  return false;
}

}  // namespace

TestPeripheralComposite::TestPeripheralComposite(const TestPeripheralComposite& other) : GPeripheral(other) {
  for (const auto& child : other.children_) children_.emplace_back(child->DeepCopy());
}

MPersistentObject* TestPeripheralComposite::FindById(const int32_t& id) {
  if (Id() == id) return this;
  for (const auto& child : children_) {
    if (MPersistentObject* found = child->FindById(id)) return found;
  }
  return nullptr;
}

MPersistentObject* TestPeripheralComposite::FindDerivedFrom(const uint16_t& classId) {
  if (IsDerivedFrom(classId)) return this;
  for (const auto& child : children_) {
    if (MPersistentObject* found = child->FindDerivedFrom(classId)) return found;
  }
  return nullptr;
}

// Runs the maker stored under the name on each request; a name without a maker gives null.
MPersistentObject* FakeServices::LoadNamedObject(GDriver&, const OLWString& name, int32_t) {
  auto found = namedObjects.find(std::u16string(name.Data(), name.Length()));
  return found == namedObjects.end() ? nullptr : found->second();
}

OLWString FakeServices::GetPrinterString(GDriver&, const OLWString& name, const OLWString& fallback) {
  auto found = printerStrings.find(std::u16string(name.Data(), name.Length()));
  return found == printerStrings.end() ? fallback : OLWString(found->second.c_str());
}

// The request is counted before the check for a locale, so tests can count requests that got null
// too. A locale is allocated anew for each call and not kept here.
GLocaleInfo* FakeServices::GetLocaleInfo() {
  ++localeRequests;
  if (!hasLocale) return nullptr;
  auto* locale = new GLocaleInfo();
  locale->Set(GLocaleInfo::kICountry, country);
  return locale;
}

uint16_t FakeExtensions::Register(const OLCString& name) {
  calls->push_back("register " + std::string(name.Data(), name.Length()));
  return status;
}

uint16_t FakeExtensions::Remove(const OLCString& name) {
  calls->push_back("remove " + std::string(name.Data(), name.Length()));
  return status;
}

bool LoadZ410Model(const std::string& name, GDriver& driver, std::string& problems) {
  const std::filesystem::path file =
      std::filesystem::path(::test::TestSourceDir()) / "../resources/models" / (name + ".json");
  Diagnostics diagnostics;
  DescriptionSet description;
  if (!description.Load(file, diagnostics)) {
    problems = diagnostics.Text();
    return false;
  }
  ModelBuilder builder(description, diagnostics);
  (void)builder.Build();  // finds the media the trays name; the awaited classes fail here
  const nlohmann::json& root = *description.Root().value;
  const Location at = description.Root().location;
  const nlohmann::json& modelNode = root["children"][0];
  const Location modelAt = at.Below("children").Below(0);
  // The printer stands among the model's children after the page filters.
  const nlohmann::json& children = modelNode["children"];
  size_t printerIndex = 0;
  while (printerIndex + 1 < children.size() && children[printerIndex].value("id", "") != "Printer") ++printerIndex;
  const nlohmann::json& printerNode = children[printerIndex];
  const Location printerAt = modelAt.Below("children").Below(printerIndex);

  // The composites are made by hand because the builder knows no class for these two nodes; only
  // their attributes and default state come from the builder.
  auto printer = std::make_unique<TestPeripheralComposite>(attr::kPrinter);
  printer->SetAttributes(builder.BuildNode(printerNode["attributes"], printerAt.Below("attributes")).release());
  printer->SetDefaultState(builder.BuildNode(printerNode["defaultState"], printerAt.Below("defaultState")).release());
  auto model = std::make_unique<TestPeripheralComposite>(attr::kDriverModel);
  model->SetAttributes(builder.BuildNode(modelNode["attributes"], modelAt.Below("attributes")).release());
  model->Add(printer.release());
  std::unique_ptr<GResourceMappingList> lists[3];
  // The root's first child is the model; children 1, 2 and 3 are the paper, source and option
  // mappings, in that order.
  for (size_t i = 0; i < 3; ++i) {
    // A node of another class, or one that did not build, leaves its list null, which fails the
    // load below.
    lists[i].reset(dynamic_cast<GResourceMappingList*>(
        builder.BuildNode(root["children"][i + 1], at.Below("children").Below(i + 1)).release()));
  }
  // Problems are appended and the whole string is then tested, so the caller has to pass it in
  // empty. The awaited classes are left out because the composites above replace them.
  for (const Diagnostics::Entry& entry : diagnostics.Entries()) {
    if (!IsAwaitedClassProblem(entry)) problems += entry.location.path + ": " + entry.message + "\n";
  }
  // Up to here the unique pointers own everything, so a failed load leaves the driver as it was.
  if (!problems.empty() || !lists[0] || !lists[1] || !lists[2]) return false;
  driver.SetModel(model.release());
  driver.SetPaperMappings(lists[0].release());
  driver.SetSourceMappings(lists[1].release());
  driver.SetOptionMappings(lists[2].release());
  return true;
}

std::unique_ptr<MPersistentObject> Z410DefaultSettings(GDriver& driver) {
  MPersistentObject* configuration = driver.GetConfiguration();
  MPersistentObject* defaults = configuration == nullptr ? nullptr : configuration->FindById(attr::kDefaultSettings);
  // The caller gets a copy of its own and can change it without touching the driver's
  // configuration.
  return std::unique_ptr<MPersistentObject>(defaults == nullptr ? nullptr : defaults->DeepCopy());
}

}  // namespace driver::test
