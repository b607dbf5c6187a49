/*
 * Finds exports by name or ordinal and runs the entry routine of a loaded module. sharedObject_
 * decides the way: when it is set, lookups go to the host's dynamic linker, otherwise to the
 * module's own tables. Attach and Detach are a pair tied by attached_, so Detach does nothing
 * unless Attach found a routine to call.
 */
#include "platform/modules/Module.h"

#include "platform/modules/OrdinalExports.h"
#include "platform/threads/MachineThreads.h"

#include <dlfcn.h>
#include <link.h>

namespace plat {

namespace {

// The link map of the object that defines `address`, null when none does.
const link_map* DefiningObject(void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
  return map;
}

const link_map* OwnLinkMap(void* sharedObject) {
  link_map* map = nullptr;
  if (dlinfo(sharedObject, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

}  // namespace

Module::Module(WindowsPath path, void* sharedObject, std::shared_ptr<const ResourceFile> resources)
    : path_(std::move(path)), sharedObject_(sharedObject), resources_(std::move(resources)) {}

Module::Module(WindowsPath path, std::shared_ptr<const ResourceFile> resources)
    : path_(std::move(path)), resources_(std::move(resources)), isDataFile_(true) {}

Module::Module(WindowsPath path, NamedExports byName, OrdinalExports byOrdinal)
    : path_(std::move(path)), byName_(std::move(byName)), byOrdinal_(std::move(byOrdinal)) {}

// Once the process ends its stopped threads may still stand in a module's code: the
// module stays mapped, and the process takes it with it.
Module::~Module() {
  if (sharedObject_ && !MachineThreads::Stopped()) dlclose(sharedObject_);
}

FARPROC Module::Export(const char* name) const {
  if (!sharedObject_) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  void* symbol = dlsym(sharedObject_, name);
  // dlsym also searches the libraries the object depends on. Comparing link maps rejects a symbol
  // that comes from one of those, such as a C library function.
  if (!symbol || DefiningObject(symbol) != OwnLinkMap(sharedObject_)) return nullptr;
  return reinterpret_cast<FARPROC>(symbol);
}

namespace {

using EntryRoutine = BOOL (*)(HINSTANCE module, DWORD reason, LPVOID reserved);

}  // namespace

// A module without DllMain has nothing to run and counts as a success.
bool Module::Attach(HMODULE self) {
  auto entry = sharedObject_ ? reinterpret_cast<EntryRoutine>(Export("DllMain")) : nullptr;
  if (!entry) return true;
  // Set before the call, so that Detach runs the routine even after it answered FALSE here.
  attached_ = true;
  return entry(self, DLL_PROCESS_ATTACH, nullptr) != FALSE;
}

void Module::Detach(HMODULE self) {
  if (!attached_) return;
  // Cleared before the call, so that a repeated or nested Detach does not run the routine again.
  attached_ = false;
  reinterpret_cast<EntryRoutine>(Export("DllMain"))(self, DLL_PROCESS_DETACH, nullptr);
}

FARPROC Module::Export(WORD ordinal) const {
  if (!sharedObject_) {
    auto it = byOrdinal_.find(ordinal);
    return it == byOrdinal_.end() ? nullptr : it->second;
  }
  // The shared object carries its ordinal table as an export, ended by an entry with a null name;
  // without that export no ordinal is found. The name found goes through the lookup by name and
  // its ownership check.
  const auto* table = reinterpret_cast<const OrdinalExport*>(Export(kOrdinalTableSymbol));
  for (; table != nullptr && table->name != nullptr; ++table) {
    if (table->ordinal == ordinal) return Export(table->name);
  }
  return nullptr;
}

}  // namespace plat
