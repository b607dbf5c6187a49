/*
 * Loads a driver data file and keeps two things from it: the model's name and the options of the
 * printer's device configuration. The constructor goes from the model to the printer, its
 * attributes and the configuration, and Items turns that list into named values. The loaded model
 * lives only as long as the constructor, so both results are copies.
 */
#include "PrinterModel.h"

#include <memory>

#include "HostFailure.h"
#include "driver/ModelFile.h"
#include "model/attributes/AttributeIdCatalogue.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GPaperHandlingDevice.h"
#include "pipeline/GPeripheral.h"
#include "platform/text/TextConversion.h"

namespace {

// An id the catalogue does not know is still reported, as "attribute 12" for id 12.
std::string AttributeName(int32_t id) {
  const auto name = AttributeIdCatalogue::NameOf(id);
  return name ? std::string(*name) : "attribute " + std::to_string(id);
}

// A configuration item's value; null for an item that is not a plain value.
Report::Value ItemValue(MPersistentObject& item) {
  if (auto* value = dynamic_cast<GValueAttribute*>(&item)) return value->Value();
  if (auto* range = dynamic_cast<GRangeAttribute*>(&item)) return range->Value();
  return nullptr;
}

// The items of a list by name: values as they are, a nested list (the bin pool) as the
// names of its trays and bins.
Report::Value Items(MPersistentObject& list) {
  Report::Value items = Report::Value::object();
  // The caller owns the iterator, hence the unique_ptr. Advance comes before the first Current.
  std::unique_ptr<MCountedPtrIterator> children(list.NewIterator());
  while (children->Advance()) {
    MPersistentObject* child = children->Current();
    if (child == nullptr) continue;
    Report::Value value = ItemValue(*child);
    // Neither a value nor a range, so the item is read as a list. Members that are not
    // paper-handling devices are left out, and a list without devices gives an empty array.
    if (value.is_null()) {
      Report::Value names = Report::Value::array();
      std::unique_ptr<MCountedPtrIterator> members(child->NewIterator());
      while (members->Advance()) {
        auto* device = dynamic_cast<GPaperHandlingDevice*>(members->Current());
        if (device != nullptr) names.push_back(device->Name().Data());
      }
      value = std::move(names);
    }
    // The name is the key: if two items share one, the later replaces the earlier.
    items[AttributeName(child->Id())] = std::move(value);
  }
  return items;
}

}  // namespace

PrinterModel::PrinterModel(const std::u16string& dataFile) {
  driver::ModelParts parts;
  std::string why;
  const std::string path = plat::ToUtf8(dataFile);
  if (!driver::ModelFile::Load(path.c_str(), parts, why)) throw HostFailure("reading the driver data file", path, why);
  auto* model = dynamic_cast<GPeripheral*>(parts.model.get());
  // A root object that is not a GPeripheral leaves the name empty and is no failure.
  name_ = model != nullptr ? model->GetName().Data() : std::string();
  auto* printer = dynamic_cast<GPeripheral*>(parts.model->FindById(attr::kPrinter));
  // Each step passes a null on, so a missing printer, attribute list or configuration ends in the
  // one failure below.
  MPersistentObject* attributes = printer != nullptr ? printer->GetAttributes() : nullptr;
  MPersistentObject* configuration = attributes != nullptr ? attributes->FindById(attr::kDeviceConfiguration) : nullptr;
  if (configuration == nullptr) {
    throw HostFailure("reading the driver data file", path, "the printer's device configuration is missing");
  }
  options_ = Items(*configuration);
}
