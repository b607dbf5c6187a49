#include "platform/modules/ResourceStrings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/modules/ModuleTable.h"
#include "platform/modules/ResourceTable.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace {

HINSTANCE ModuleOf(HINSTANCE instance) {
  return instance == nullptr ? plat::ModuleTable::HostExecutable() : instance;
}

bool IsLoaded(HINSTANCE module) {
  return module == plat::ModuleTable::HostExecutable() || plat::Current<plat::ModuleTable>().Find(module) != nullptr;
}

const std::u16string* FindString(HINSTANCE module, UINT id) {
  const auto& resources = plat::Current<plat::ResourceTable>();
  if (!IsLoaded(module) || !resources.HasModule(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const std::u16string* string = resources.FindString(module, id);
  if (string == nullptr) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return string;
}

}  // namespace

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (buffer == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string* string = FindString(ModuleOf(instance), id);
  if (string == nullptr) return 0;
  if (size == 0) {
    const WCHAR* text = string->c_str();
    std::memcpy(buffer, &text, sizeof(text));
    return static_cast<int>(string->size());
  }
  const size_t copied = std::min(string->size(), static_cast<size_t>(size) - 1);
  std::copy_n(string->begin(), copied, buffer);
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}
