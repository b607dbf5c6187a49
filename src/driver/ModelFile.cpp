#include "driver/ModelFile.h"

#include "model/attributes/AttributeIds.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GPeripheral.h"

namespace driver {
namespace {

// Takes the child of the id out of the root: null when absent; false when it is there
// but not of the kind T.
template <class T>
bool TakeChild(MPersistentObject& root, int32_t id, std::unique_ptr<T>& out) {
  std::unique_ptr<MPersistentObject> child(root.RemoveById(id));
  if (!child) return true;
  T* typed = dynamic_cast<T*>(child.get());
  if (typed == nullptr) return false;
  (void)child.release();  // held as `out` now
  out.reset(typed);
  return true;
}

}  // namespace

bool ModelFile::Load(const char* windowsPath, ModelParts& parts, std::string& why) {
  parts = ModelParts{};
  if (!OLBinaryFile::FileExists(windowsPath)) {
    why = "the driver data file does not exist";
    return false;
  }
  // A root of another kind fails the restore itself, which then frees all it made: an
  // object that holds what it restored by plain references (an association, a
  // collection) would not free it when deleted here.
  std::unique_ptr<MPersistentObject> root;
  {
    OLBinaryFile file(windowsPath, "rb");
    if (file.IsOpen()) root.reset(ReadPtrFromFile<MPersistentObject>(file));
  }
  if (root == nullptr) {
    why = "the driver data file is damaged or holds no model";
    return false;
  }
  ModelParts taken;
  std::unique_ptr<GPeripheral> model;
  if (!TakeChild(*root, attr::kDriverModel, model) || !model) {
    why = "the driver data file holds no driver model peripheral";
    return false;
  }
  taken.model = std::move(model);
  if (!TakeChild(*root, attr::kDriverSideData, taken.paperMappings) ||
      !TakeChild(*root, attr::kOSTrayMap, taken.sourceMappings) ||
      !TakeChild(*root, attr::kDriverResourceMap, taken.optionMappings)) {
    why = "a mapping list of the driver data file is of another class";
    return false;
  }
  if (!taken.optionMappings) taken.optionMappings = std::make_unique<GResourceMappingList>(attr::kDriverResourceMap);
  parts = std::move(taken);
  return true;
}

}  // namespace driver
