/*
 * Implements the advapi32 registry calls on the current world's Registry. A call checks its
 * arguments, takes an injected fault if its kind has them, locks the registry and turns the handle
 * into a key and its rights through Resolve; only then does it read or change the tree. The lock
 * is held until the call returns, so pointers and references into keys stay valid meanwhile.
 * RegCloseKey is the exception: it works on the handle table alone and takes no registry lock.
 */
#include "platform/registry/RegistryApi.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/registry/MachineIdentity.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFaults.h"
#include "platform/registry/RegistryKeyObject.h"
#include "platform/registry/RegistryNames.h"
#include "platform/system/OsProfile.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace {

using plat::RegistryKey;
using plat::RegistryValue;

// The standard Windows rights DELETE, WRITE_DAC and WRITE_OWNER, which RegistryApi.h does not
// define. KEY_ALL_ACCESS (0xF003F) contains all three.
constexpr REGSAM kDelete = 0x10000;
constexpr REGSAM kWriteDac = 0x40000;
constexpr REGSAM kWriteOwner = 0x80000;
// Rights that let a handle change its key; a write-protected key grants none of them.
constexpr REGSAM kWriteAccess =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDelete | kWriteDac | kWriteOwner;

// A key reached through a handle, with the rights of that handle.
struct OpenKey {
  std::shared_ptr<RegistryKey> key;
  REGSAM access = 0;
};

// A null name counts as an empty one, which stands for the key's unnamed value or, as a path, for
// the key itself.
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : u""; }

// Called with the registry locked. Predefined keys are always open with every right.
LONG Resolve(HKEY handle, OpenKey& open) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  if (std::shared_ptr<RegistryKey> root = registry.Root(handle)) {
    // The root test must come first: TakeIdentitySeeding answers true only once, and a call on
    // another root would use that up. As the caller holds the lock, no other registry call sees
    // the tree between taking the flag and writing the values.
    if (root == registry.Root(HKEY_LOCAL_MACHINE) && registry.TakeIdentitySeeding()) {
      plat::MachineIdentity::Write(registry, plat::Current<plat::OsProfile>());
    }
    open = {std::move(root), KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  auto object =
      plat::World::Current().Handles().Lookup<plat::RegistryKeyObject>(plat::HandleValue(handle));
  if (!object) return ERROR_INVALID_HANDLE;
  // The handle is still in the table but its key is gone from the tree, which is a different error
  // from an unknown handle. RegCloseKey makes no such check, so the handle can still be closed.
  if (object->Key()->IsDeleted()) return ERROR_KEY_DELETED;
  open = {object->Key(), object->Access()};
  return ERROR_SUCCESS;
}

// One shared bit is enough, so pass a single right: a mask of several would be met by any one of
// them.
LONG Require(const OpenKey& open, REGSAM right) {
  return (open.access & right) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Protection is tested at each write as well as in OpenHandle, because a key may become protected
// after its handle was opened, and predefined keys never pass through OpenHandle.
LONG RequireValueWrite(const OpenKey& open) {
  if (open.key->IsWriteProtected()) return ERROR_ACCESS_DENIED;
  return Require(open, KEY_SET_VALUE);
}

LONG OpenHandle(const std::shared_ptr<RegistryKey>& key, REGSAM access, PHKEY result) {
  // KEY_READ (0x20019) shares no bit with kWriteAccess, so a protected key still opens for
  // reading, while KEY_WRITE and KEY_ALL_ACCESS are refused.
  if ((access & kWriteAccess) && key->IsWriteProtected()) return ERROR_ACCESS_DENIED;
  uintptr_t value = plat::World::Current().Handles().Insert(
      std::make_shared<plat::RegistryKeyObject>(key, access));
  *result = plat::ToHandle<HKEY>(value);
  return ERROR_SUCCESS;
}

// The two-call size protocol: no buffer asks for the size; a buffer that is too small
// is left untouched and answers ERROR_MORE_DATA with the size needed.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size) {
  // Without a size pointer the caller only wants to know that the value exists, or its type.
  if (!size) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(data.size());
  // For 10 bytes of data, a buffer with *size 4 gives ERROR_MORE_DATA and *size 10; a null buffer
  // gives success and *size 10, whatever *size held before.
  if (buffer && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (buffer) std::copy(data.begin(), data.end(), buffer);
  *size = needed;
  return ERROR_SUCCESS;
}

// Strictly greater, to leave room for the terminator: a name of 4 characters needs a capacity of
// 5. CopyName then sets the capacity to 4, so an enumerating caller must reset it before the next
// call.
bool NameFits(const std::u16string& name, const DWORD* capacity) { return *capacity > name.size(); }

// Copies a name with its terminator; the capacity (in characters, terminator included)
// becomes the name's length. The caller has checked NameFits.
void CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD capacity) {
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  *capacity = static_cast<DWORD>(name.size());
}

// The error a test injected for this call, using it up; nullopt to go on.
std::optional<DWORD> InjectedFault(plat::RegistryCall call) { return plat::Current<plat::RegistryFaults>().Take(call); }

}  // namespace

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Taken after the argument check, so a call with a null phkResult does not use up the fault, and
  // before Resolve, so the injected error is answered even for a bad handle.
  if (auto fault = InjectedFault(plat::RegistryCall::OpenKey)) return static_cast<LONG>(*fault);
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  std::shared_ptr<RegistryKey> key;
  // No right of hKey is required; whether the open succeeds depends on the target key and the
  // access asked for.
  if (LONG error = open.key->Find(View(lpSubKey), key); error != ERROR_SUCCESS) return error;
  return OpenHandle(key, samDesired, phkResult);
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                     const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Unlike RegOpenKeyExW, a null path is refused here rather than taken as the key itself.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  if (auto fault = InjectedFault(plat::RegistryCall::CreateKey)) return static_cast<LONG>(*fault);
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  std::shared_ptr<RegistryKey> key;
  // Looking first lets a handle without KEY_CREATE_SUB_KEY open a key that already exists.
  LONG found = open.key->Find(lpSubKey, key);
  bool created = false;
  // Only a missing key leads to creation; other errors, such as a malformed path, are returned
  // below.
  if (found == ERROR_FILE_NOT_FOUND) {
    if (LONG error = Require(open, KEY_CREATE_SUB_KEY); error != ERROR_SUCCESS) return error;
    found = open.key->Create(lpSubKey, true, key, created);
  }
  if (found != ERROR_SUCCESS) return found;
  if (LONG error = OpenHandle(key, samDesired, phkResult); error != ERROR_SUCCESS) return error;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
  // A buffer without a size is refused because nothing would limit the copy.
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  if (auto fault = InjectedFault(plat::RegistryCall::QueryValue)) return static_cast<LONG>(*fault);
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  if (LONG error = Require(open, KEY_QUERY_VALUE); error != ERROR_SUCCESS) return error;
  const RegistryValue* value = open.key->Value(View(lpValueName));
  if (!value) return ERROR_FILE_NOT_FOUND;
  // Set before the copy, so the caller learns the type even when it only asks for the size or its
  // buffer is too small.
  if (lpType) *lpType = value->type;
  return CopyData(value->data, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  std::u16string_view name = View(lpValueName);
  // Null data with a count of zero is allowed and stores an empty value.
  if ((!lpData && cbData > 0) || !plat::IsValidRegistryValueName(name)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (auto fault = InjectedFault(plat::RegistryCall::SetValue)) return static_cast<LONG>(*fault);
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  if (LONG error = RequireValueWrite(open); error != ERROR_SUCCESS) return error;
  // The bytes are stored as passed, whatever the type: no terminator is added to a REG_SZ, so
  // cbData has to include it.
  open.key->SetValue(name, dwType,
                     lpData ? std::vector<BYTE>(lpData, lpData + cbData) : std::vector<BYTE>());
  return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  if (auto fault = InjectedFault(plat::RegistryCall::DeleteValue)) return static_cast<LONG>(*fault);
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  // The right is checked before the value is looked up, so a read-only handle gets
  // ERROR_ACCESS_DENIED even for a missing value.
  if (LONG error = RequireValueWrite(open); error != ERROR_SUCCESS) return error;
  return open.key->DeleteValue(View(lpValueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  if (auto fault = InjectedFault(plat::RegistryCall::DeleteKey)) return static_cast<LONG>(*fault);
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  std::shared_ptr<RegistryKey> parent;
  std::u16string_view name;
  if (LONG error = open.key->FindParent(lpSubKey, parent, name); error != ERROR_SUCCESS) {
    return error;
  }
  std::shared_ptr<RegistryKey> key = parent->Subkey(name);
  if (!key) return ERROR_FILE_NOT_FOUND;
  // Protection of the key or of its parent blocks the delete, as does a remaining subkey. The
  // rights of hKey are not consulted.
  if (key->SubkeyCount() > 0 || key->IsWriteProtected() || parent->IsWriteProtected()) {
    return ERROR_ACCESS_DENIED;
  }
  return parent->RemoveSubkey(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPWSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  if (lpReserved || !lpName || !lpcchName || (lpClass && !lpcchClass)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  if (LONG error = Require(open, KEY_ENUMERATE_SUB_KEYS); error != ERROR_SUCCESS) return error;
  // The index counts positions in the present list. After subkey 0 of A, B, C is deleted, B is at
  // 0, so a caller that deletes as it goes should keep asking for index 0.
  if (dwIndex >= open.key->SubkeyCount()) return ERROR_NO_MORE_ITEMS;
  const std::u16string& name = open.key->SubkeyAt(dwIndex)->Name();
  // Both buffers are checked before either is written. The class is always empty, so it needs room
  // for its terminator alone.
  if (!NameFits(name, lpcchName) || (lpClass && *lpcchClass == 0)) return ERROR_MORE_DATA;
  CopyName(name, lpName, lpcchName);
  if (lpClass) CopyName(u"", lpClass, lpcchClass);
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpReserved || !lpValueName || !lpcchValueName || (lpData && !lpcbData)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto lock = plat::Current<plat::Registry>().Lock();
  OpenKey open;
  if (LONG error = Resolve(hKey, open); error != ERROR_SUCCESS) return error;
  if (LONG error = Require(open, KEY_QUERY_VALUE); error != ERROR_SUCCESS) return error;
  if (dwIndex >= open.key->ValueCount()) return ERROR_NO_MORE_ITEMS;
  const RegistryValue& value = open.key->ValueAt(dwIndex);
  if (!NameFits(value.name, lpcchValueName)) return ERROR_MORE_DATA;
  // The data goes first because it can still fail: on ERROR_MORE_DATA the name, its capacity and
  // the type are untouched, and *lpcbData holds the size needed.
  if (LONG error = CopyData(value.data, lpData, lpcbData); error != ERROR_SUCCESS) return error;
  CopyName(value.name, lpValueName, lpcchValueName);
  if (lpType) *lpType = value.type;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  // Closing a predefined key succeeds and does nothing, so the key remains usable.
  if (plat::Registry::IsPredefined(hKey)) return ERROR_SUCCESS;
  plat::HandleTable& handles = plat::World::Current().Handles();
  uintptr_t value = plat::HandleValue(hKey);
  // Looked up by type, so that a handle of another kind is not removed from the table here.
  if (!handles.Lookup<plat::RegistryKeyObject>(value)) return ERROR_INVALID_HANDLE;
  // Another thread may have closed it since the look-up.
  return handles.Remove(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
