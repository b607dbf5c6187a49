#include "pipeline/GPeripheralProxy.h"

#include <array>
#include <string>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GCommand.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPeripheralProxy>, GPeripheralProxy::kClassId,
                                       "GPeripheralProxy");

struct EntryNames {
  const char16_t* create;
  const char16_t* destroy;
};

// By add-on type 0 to 4: generic, PCL XL, PCL, PostScript and PJL add-ons.
constexpr std::array<EntryNames, 5> kEntryNamesByType{{
    {u"_C_GENERIC_ADDON", u"_D_GENERIC_ADDON"},
    {u"_C_PCLXL_ADDON", u"_D_PCLXL_ADDON"},
    {u"_C_PCL_ADDON", u"_D_PCL_ADDON"},
    {u"_C_PS_ADDON", u"_D_PS_ADDON"},
    {u"_C_PJL_ADDON", u"_D_PJL_ADDON"},
}};

// Version, the two name lengths, load mode and add-on type.
constexpr uint32_t kFixedOwnPartBytes = 5 * model::kWordBytes;

// A module name that stays in the module directory: no drive, no directory part, not
// a dot name.
bool IsBareModuleName(const OLWString& name) {
  const std::u16string_view text(name.Data(), name.Length());
  if (text.empty() || text == u"." || text == u"..") return false;
  return text.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// Entry names are plain ASCII; anything else names no entry.
std::string EntryName(const OLWString& wide) {
  std::string narrow;
  for (uint32_t i = 0; i < wide.Length(); ++i) {
    const char16_t c = wide.Data()[i];
    if (c == 0 || c > 0x7F) return std::string();
    narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

}  // namespace

GPeripheralProxy::GPeripheralProxy() = default;

GPeripheralProxy::GPeripheralProxy(const OLWString& moduleName, int32_t addOnType, int32_t loadMode)
    : addOnType_(addOnType), loadMode_(loadMode), module_(moduleName) {
  if (addOnType >= 0 && static_cast<size_t>(addOnType) < kEntryNamesByType.size()) {
    createEntry_ = OLWString(kEntryNamesByType[addOnType].create);
    destroyEntry_ = OLWString(kEntryNamesByType[addOnType].destroy);
  }
  if (loadMode == kLoadWithProxy) CreateAddOn();
}

GPeripheralProxy::GPeripheralProxy(const GPeripheralProxy& other)
    : Persistable(other),
      addOn_(other.addOn_),
      createEntry_(other.createEntry_),
      destroyEntry_(other.destroyEntry_),
      addOnType_(other.addOnType_),
      loadMode_(other.loadMode_),
      module_(other.module_) {
  if (!addOn_.IsEmpty()) module_.Load();
}

GPeripheralProxy::~GPeripheralProxy() { ReleaseAddOn(); }

void GPeripheralProxy::CreateAddOn() {
  if (!IsBareModuleName(module_.ModuleName()) || module_.Load() == 0) return;
  const std::string entry = EntryName(createEntry_);
  if (entry.empty()) return;
  std::array<uint32_t, 2> arguments{0, 0};
  auto* created = reinterpret_cast<MPersistentObject*>(module_.CallEntry(entry.c_str(), arguments.data()));
  if (created == nullptr) return;
  if (!HoldsAddOn()) {
    addOn_.Reset(created);
    return;
  }
  DestroyThroughModule(addOn_.Exchange(created));
}

void GPeripheralProxy::DestroyThroughModule(MPersistentObject* peripheral) {
  if (peripheral == nullptr) return;
  const std::string entry = EntryName(destroyEntry_);
  // Without a destroy entry the object is still ours to free: its name is empty, or the
  // module or the entry that stored data names cannot be found.
  if (entry.empty() || !module_.HasEntry(entry.c_str())) {
    delete peripheral;
    return;
  }
  std::array<void*, 1> arguments{peripheral};
  (void)module_.CallEntry(entry.c_str(), arguments.data());
}

void GPeripheralProxy::ReleaseAddOn() {
  if (HoldsAddOn()) DestroyThroughModule(addOn_.Exchange(nullptr));
  module_.Unload();
}

uint32_t GPeripheralProxy::StoredSize() const {
  OLSaveTableScope table;
  const uint32_t peripheralPart = GPeripheral::StoredSize();
  const uint32_t module = model::ReferenceSize(&module_);
  const uint32_t names = 2 * (createEntry_.Length() + destroyEntry_.Length());
  return peripheralPart + module + names + kFixedOwnPartBytes + model::ReferenceSize(addOn_.Target());
}

template <class Medium>
void GPeripheralProxy::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &module_);
  model::WriteField(medium, createEntry_);
  model::WriteField(medium, destroyEntry_);
  model::WriteField(medium, loadMode_);
  model::WriteField(medium, addOnType_);
  model::WriteObject(medium, addOn_.Target());
}

// The add-on held so far goes back to its module first. In load mode 1 the module then
// creates one for the restored names, as at construction, and the stored add-on takes
// its place; the other modes load nothing for a proxy that stored none.
template <class Medium>
void GPeripheralProxy::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  ReleaseAddOn();
  if (!model::RestoreObjectInto(medium, &module_)) return;
  OLWString createEntry;
  OLWString destroyEntry;
  int32_t loadMode = 0;
  int32_t addOnType = 0;
  if (!model::ReadField(medium, createEntry) || !model::ReadField(medium, destroyEntry) ||
      !model::ReadField(medium, loadMode) || !model::ReadField(medium, addOnType)) {
    return;
  }
  createEntry_ = createEntry;
  destroyEntry_ = destroyEntry;
  loadMode_ = loadMode;
  addOnType_ = addOnType;
  if (loadMode_ == kLoadWithProxy) CreateAddOn();
  GCountedPtr stored;
  if (!model::RestoreHeldChild<GPeripheral>(medium, stored, true)) return;
  if (stored.Target() == addOn_.Target()) return;
  if (HoldsAddOn()) DestroyThroughModule(addOn_.Exchange(nullptr));
  addOn_.Swap(stored);
  if (!HoldsAddOn()) module_.Unload();
}

bool GPeripheralProxy::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GPeripheral::IsEquivalentTo(other)) return false;
  auto* proxy = static_cast<const GPeripheralProxy*>(other);
  return proxy->module_.IsEquivalentTo(&module_) && proxy->createEntry_ == createEntry_ &&
         proxy->destroyEntry_ == destroyEntry_ && proxy->addOnType_ == addOnType_ &&
         proxy->loadMode_ == loadMode_ && proxy->addOn_.Target() == addOn_.Target();
}

GCommand* GPeripheralProxy::PutCommand(GCommand* command) {
  if (HoldsAddOn() && module_.IsLoaded() != 0) return AddOn()->PutCommand(command);
  if (loadMode_ != kLoadPerCommand) return command;
  CreateAddOn();
  if (HoldsAddOn() && module_.IsLoaded() != 0) {
    GCommandRef result(AddOn()->PutCommand(command));
    ReleaseAddOn();
    return result.ReleaseWithoutDelete();
  }
  return command;
}

uint32_t GPeripheralProxy::GetPageFlags() { return 0; }

template class PersistablePart<GPeripheralProxy, GPeripheral>;
