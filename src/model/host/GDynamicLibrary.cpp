/*
 * Loads a named module at its first use and calls its entries by name. Both call methods go
 * through Entry, which calls Load before it looks anything up. The loaded flag and the module
 * handle change together, so the handle means something only while the flag is 1. Assignment and
 * restoring pass on the name alone and release the load held so far.
 */
#include "model/host/GDynamicLibrary.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "platform/modules/Modules.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDynamicLibrary>, GDynamicLibrary::kClassId,
                                       "GDynamicLibrary");

// Version and name length.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

bool ReadName(OLInStream& stream, OLWString& name) {
  name.RestoreFromStream(stream);
  return stream.IsGood();
}

bool ReadName(OLBinaryFile& file, OLWString& name) { return name.RestoreFromFile(file); }

}  // namespace

GDynamicLibrary::GDynamicLibrary(const GDynamicLibrary& other)
    : Persistable(other), moduleName_(other.moduleName_) {}

GDynamicLibrary& GDynamicLibrary::operator=(const GDynamicLibrary& other) {
  // Assigning an object to itself must leave here, or Unload would drop a load that is still
  // wanted.
  if (this == &other) return *this;
  Unload();
  MPersistentObject::operator=(other);
  moduleName_ = other.moduleName_;
  return *this;
}

GDynamicLibrary::~GDynamicLibrary() { Unload(); }

uint32_t GDynamicLibrary::StoredSize() const {
  // Each character of the name counts as two bytes.
  return MPersistentObject::StoredSize() + kOwnPartBytes + 2 * moduleName_.Length();
}

template <class Medium>
void GDynamicLibrary::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, moduleName_);
}

// The module loaded so far is freed, so that the next call loads the restored name.
template <class Medium>
void GDynamicLibrary::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The name is read into a local first: if the read fails, the object keeps both its old name and
  // its load.
  OLWString name;
  if (!ReadName(medium, name)) return;
  moduleName_ = name;
  Unload();
}

// The load state counts as well as the name, so a fresh copy of a loaded library is not equivalent
// to it while the copy is still unloaded.
bool GDynamicLibrary::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* library = dynamic_cast<const GDynamicLibrary*>(other);
  return library != nullptr && library->moduleName_ == moduleName_ && library->loaded_ == loaded_ &&
         library->module_ == module_;
}

int32_t GDynamicLibrary::Load() {
  if (loaded_ != 0) return loaded_;
  // A failed load leaves the flag at 0, so the next call tries again.
  if (HMODULE module = LoadLibraryW(moduleName_.Data())) {
    module_ = module;
    loaded_ = 1;
  }
  return loaded_;
}

void GDynamicLibrary::Unload() {
  // Makes a repeated call do nothing, so the destructor does not free again what an explicit
  // Unload already freed.
  if (loaded_ != 1) return;
  FreeLibrary(module_);
  module_ = nullptr;
  loaded_ = 0;
}

FARPROC GDynamicLibrary::Entry(const char* entryName) {
  if (entryName == nullptr || Load() == 0) return nullptr;
  return GetProcAddress(module_, entryName);
}

// A result of 0 may also come from the entry itself; HasEntry tells a missing entry apart. The
// cast does not check that the entry really has the BlockEntry signature.
uintptr_t GDynamicLibrary::CallEntry(const char* entryName, void* argumentBlock) {
  FARPROC entry = Entry(entryName);
  return entry == nullptr ? 0 : reinterpret_cast<BlockEntry>(entry)(argumentBlock);
}

uint16_t GDynamicLibrary::CallEntry2(const char* entryName, uintptr_t first, uintptr_t second) {
  FARPROC entry = Entry(entryName);
  return entry == nullptr ? 0 : reinterpret_cast<PairEntry>(entry)(first, second);
}

template class PersistablePart<GDynamicLibrary, MPersistentObject>;
