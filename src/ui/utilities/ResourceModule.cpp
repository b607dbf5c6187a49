#include "ui/utilities/ResourceModule.h"

#include <array>

#include "platform/modules/Modules.h"
#include "platform/modules/ResourceStrings.h"

namespace {

struct ModuleBlock {
  HINSTANCE instance = nullptr;
  HMODULE resourceModule = nullptr;
  uint16_t users = 0;
};

ModuleBlock& Block() {
  static ModuleBlock block;
  return block;
}

constexpr int kStringBufferSize = 256;
constexpr const char16_t* kOwnModuleName = u"Z410UI.DLL";

}  // namespace

HINSTANCE GetModuleInstance() { return Block().instance; }

void SetModuleInstance(HINSTANCE instance) { Block().instance = instance; }

HINSTANCE OwnModuleHandle() { return GetModuleHandleW(kOwnModuleName); }

HMODULE GetResourceModule() { return Block().resourceModule; }

uint16_t ResourceModuleUsers() { return Block().users; }

int LoadResourceModule(const OLWString& name) {
  ModuleBlock& block = Block();
  ++block.users;
  // A user that comes after a failed first load tries again rather than being told the
  // module is there.
  if (block.resourceModule == nullptr) block.resourceModule = LoadLibraryW(name.Data());
  return block.resourceModule != nullptr ? 1 : 0;
}

int FreeResourceModule() {
  ModuleBlock& block = Block();
  // A free without a load would wrap the 16-bit count round and keep the module loaded
  // for ever after; it is ignored instead.
  if (block.users == 0) return 0;
  if (--block.users != 0 || block.resourceModule == nullptr) return 0;
  const BOOL freed = FreeLibrary(block.resourceModule);
  block.resourceModule = nullptr;
  return freed;
}

int LoadResString(UINT id, OLWString& out) {
  // Without a resource module there is nothing to load (a null module would stand for
  // the host executable's own strings).
  if (GetResourceModule() == nullptr) {
    out = OLWString();
    return 0;
  }
  std::array<char16_t, kStringBufferSize> buffer{};
  const int count = LoadStringW(GetResourceModule(), id, buffer.data(), kStringBufferSize);
  out = OLWString(buffer.data(), static_cast<uint32_t>(count > 0 ? count : 0));
  return count > 0 ? count : 0;
}

OLWString ResString(UINT id) {
  OLWString text;
  (void)LoadResString(id, text);
  return text;
}
