/*
 * Implements the find, load, size and lock calls on top of a module's parsed resources. The handle
 * that FindResourceW gives out is the address of a ResourceEntry. LoadResource and SizeofResource
 * look that address up again through EntryOf before they read the entry, so the same module has to
 * be passed to them as to the find.
 */
#include "platform/resources/Resources.h"

#include <memory>
#include <optional>

#include "platform/system/LastError.h"
#include "platform/modules/ModuleTable.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/resources/ResourceFile.h"
#include "platform/resources/ResourceId.h"

namespace {

// The entry a resource handle stands for, when it is one of the module's.
const plat::ResourceEntry* EntryOf(HMODULE module, HRSRC resource) {
  // The pointer returned outlives this shared_ptr, so it is good only while another owner keeps
  // the file.
  std::shared_ptr<const plat::ResourceFile> resources =
      plat::Current<plat::ModuleTable>().Resources(plat::ModuleTable::ModuleOrHost(module));
  const plat::ResourceEntry* entry = resources ? resources->EntryAt(resource) : nullptr;
  if (!entry) SetLastError(ERROR_INVALID_HANDLE);
  return entry;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  std::optional<plat::ResourceId> nameId = plat::ResourceId::FromArgument(name);
  std::optional<plat::ResourceId> typeId = plat::ResourceId::FromArgument(type);
  // Tested before the module is looked up, so a null name or type is reported even when the module
  // has no resources.
  if (!nameId || !typeId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<const plat::ResourceFile> resources =
      plat::Current<plat::ModuleTable>().Resources(plat::ModuleTable::ModuleOrHost(module));
  if (!resources) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const plat::ResourceEntry* entry =
      resources->Find(*typeId, *nameId, plat::Current<plat::OsProfile>().UserLangId());
  if (!entry) {
    SetLastError(resources->HasType(*typeId) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<plat::ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const plat::ResourceEntry* entry = EntryOf(module, resource);
  // The bytes stay owned by the resource file. The cast only fits them to the handle type, so the
  // caller must neither free nor write them.
  return entry ? const_cast<uint8_t*>(entry->data.data()) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const plat::ResourceEntry* entry = EntryOf(module, resource);
  // An empty resource gives 0 as well, but without an error being set here.
  return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

LPVOID LockResource(HGLOBAL data) { return data; }
