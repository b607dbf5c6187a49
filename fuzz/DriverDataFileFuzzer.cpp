// The driver data file as the driver reads it: the object graph restored from the file,
// then the driver model and the three mapping lists taken out by id and checked for
// their classes. Damaged files must be refused cleanly: no crash, no leak, no part handed
// over from a refused file.

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "driver/ModelFile.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GResourceMapping.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GPeripheralProxy.h"

namespace {

constexpr const char* kDataFile = "C:\\fuzz-driver-data.gpd";

// A root holding a driver model peripheral (with an attribute set) and the three lists.
fuzz::Bytes GoodFile() {
  auto root = std::make_unique<MPersistentComposite>(0);
  auto* model = new GPeripheralProxy();
  model->SetId(attr::kDriverModel);
  auto* attributes = new GAttributeComposite(0);
  attributes->Add(new GValueAttribute(1, attr::kColorDevice));
  model->SetAttributes(attributes);
  root->Add(model);
  for (int32_t id : {attr::kDriverSideData, attr::kOSTrayMap, attr::kDriverResourceMap}) {
    auto* list = new GResourceMappingList(id);
    (void)list->AddUniquePdlId(new GResourceMapping(0, 9, 26, 0));
    root->Add(list);
  }
  plat::remove(kDataFile);
  {
    OLBinaryFile file(kDataFile, "wb+");
    OLSaveObjectToFile(file, root.get());
    if (!file.Close()) fuzz::Report("the seed could not be saved");
  }
  return fuzz::ReadSimulatedFile(kDataFile);
}

void WriteSeeds() {
  const fuzz::Bytes good = GoodFile();
  fuzz::WriteSeed(good);
  fuzz::WriteSeed(fuzz::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(&WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteSimulatedFile(kDataFile, data, size);
  driver::ModelParts parts;
  std::string why;
  if (driver::ModelFile::Load(kDataFile, parts, why)) {
    if (!parts.model || !parts.optionMappings) fuzz::Report("an accepted file handed over no model");
  } else {
    if (parts.model || parts.paperMappings || parts.sourceMappings || parts.optionMappings) {
      fuzz::Report("a refused file handed over a part");
    }
    if (why.empty()) fuzz::Report("a refused file gave no reason");
  }
  fuzz::ClearErrors();
  return 0;
}
