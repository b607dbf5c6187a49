// The registry used from every thread at once: each thread keeps values under a key of its
// own and in one key that all share, enumerates the shared key while others change it,
// deletes keys that its neighbour may hold open, and the first thread encodes the whole
// registry as a registry file while the others change it. What a thread wrote under its
// own names must read back unchanged; a handle to a deleted key must fail cleanly; every
// snapshot must decode again.

#include <cstring>
#include <string>

#include "Scenarios.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/registry/RegistryFile.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace stress {
namespace {

const char16_t* const kShared = u"Software\\Stress\\Shared";

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

HKEY CreateKey(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

bool SetDword(HKEY key, const std::u16string& name, DWORD value) {
  return RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

bool HasDword(HKEY key, const std::u16string& name, DWORD expected) {
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  return RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
             ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof value && value == expected;
}

// Walks the values of a key that others change meanwhile: every answer must be one of
// the documented ones.
bool EnumeratesCleanly(HKEY key) {
  for (DWORD index = 0;; ++index) {
    char16_t name[64];
    DWORD nameLength = 64;
    BYTE data[64];
    DWORD size = sizeof data;
    const LONG result = RegEnumValueW(key, index, name, &nameLength, nullptr, nullptr, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) return true;
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return false;
  }
}

void OwnKeyRound(StressRun& run, int thread, int round) {
  const std::u16string path = Wide("Software\\Stress\\T" + std::to_string(thread));
  HKEY own = CreateKey(HKEY_CURRENT_USER, path);
  if (!run.Check(own != nullptr, "own key not created")) return;
  const std::u16string text = Wide("round " + std::to_string(round));
  run.Check(SetDword(own, u"Round", static_cast<DWORD>(round)) && HasDword(own, u"Round", static_cast<DWORD>(round)),
            "own value did not read back");
  run.Check(RegSetValueExW(own, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS,
            "own text not written");
  auto& registry = plat::Current<plat::Registry>();
  run.Check(registry.GetString(HKEY_CURRENT_USER, path, u"Text") == text, "own text did not read back");
  run.Check(registry.SetDword(HKEY_LOCAL_MACHINE, path, u"Direct", static_cast<DWORD>(round)) &&
                registry.GetDword(HKEY_LOCAL_MACHINE, path, u"Direct") == static_cast<DWORD>(round),
            "value written without a handle did not read back");
  RegCloseKey(own);
}

void SharedKeyRound(StressRun& run, int thread, int round) {
  HKEY shared = CreateKey(HKEY_LOCAL_MACHINE, kShared);
  if (!run.Check(shared != nullptr, "shared key not opened")) return;
  const std::u16string mine = Wide("T" + std::to_string(thread));
  run.Check(SetDword(shared, mine, static_cast<DWORD>(round)) && HasDword(shared, mine, static_cast<DWORD>(round)),
            "own value in the shared key did not read back");
  run.Check(EnumeratesCleanly(shared), "enumerating the shared key failed");
  if (round % 4 == 3) run.Check(RegDeleteValueW(shared, mine.c_str()) == ERROR_SUCCESS, "own shared value not deleted");

  // The neighbour's pair key: one thread of a pair deletes it while the other uses it.
  const std::u16string pair = Wide("Pair" + std::to_string(thread / 2));
  HKEY pairKey = CreateKey(shared, pair);
  if (pairKey != nullptr) {
    const LONG written = RegSetValueExW(pairKey, mine.c_str(), 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&round), sizeof(DWORD));
    run.Check(written == ERROR_SUCCESS || written == ERROR_KEY_DELETED, "writing into the pair key failed oddly");
    RegCloseKey(pairKey);
  }
  if (thread % 2 == 0) RegDeleteKeyW(shared, pair.c_str());
  RegCloseKey(shared);
}

void StaleHandleRound(StressRun& run, int thread) {
  const std::u16string path = Wide("Software\\Stress\\Gone" + std::to_string(thread));
  HKEY doomed = CreateKey(HKEY_CURRENT_USER, path);
  if (!run.Check(doomed != nullptr, "key to delete not created")) return;
  run.Check(RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS, "key not deleted");
  run.Check(!SetDword(doomed, u"Late", 1), "a deleted key took a value");
  RegCloseKey(doomed);
}

void SnapshotRound(StressRun& run) {
  const std::vector<uint8_t> bytes = plat::RegistryFile::Encode(plat::Current<plat::Registry>());
  plat::Registry copy;
  run.Check(plat::RegistryFile::Decode(bytes, copy), "a snapshot of the registry does not decode");
}

}  // namespace

void RegistryStress(StressRun& run) {
  run.OnAllThreads([&](int thread) {
    for (int round = 0; round < run.Iterations(); ++round) {
      OwnKeyRound(run, thread, round);
      SharedKeyRound(run, thread, round);
      StaleHandleRound(run, thread);
      if (thread == 0) SnapshotRound(run);
    }
  });
}

}  // namespace stress
