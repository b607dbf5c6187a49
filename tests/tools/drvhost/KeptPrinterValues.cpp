/*
 * Loads a kept machine from a state folder, flattens one printer's registry key into a map from
 * value path to bytes, and lists how two such maps differ. A test takes one map before a step and
 * one after it, then compares them. Loading goes through the process-wide world, which is reset on
 * both sides of the read.
 */
#include "KeptPrinterValues.h"

#include <gtest/gtest.h>

#include "platform/registry/RegistryApi.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace drvhosttest {

namespace {

// Every value under the key and its subkeys, by path, with its type in front of its bytes.
void CollectValues(HKEY key, const std::u16string& path, RegistryValues& values) {
  for (DWORD index = 0;; ++index) {
    char16_t name[256];
    DWORD nameLength = 256;
    DWORD type = 0;
    DWORD size = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    // The type fills the buffer and survives only in byte 0, as the data is read in from byte 1: a
    // REG_DWORD of 5 becomes 04 05 00 00 00. A changed type therefore counts as a change even when
    // the data is equal.
    std::vector<uint8_t> bytes(size + 1, static_cast<uint8_t>(type));
    // The sizing call replaced the capacity with the name's length, which leaves out the
    // terminator, so the second call would fail without this.
    nameLength = 256;
    EXPECT_EQ(RegEnumValueW(key, index, name, &nameLength, nullptr, &type, bytes.data() + 1, &size), ERROR_SUCCESS);
    // The value the driver writes to learn whether it may write the printer's data is a
    // probe, not something the printer keeps.
    if (std::u16string_view(name, nameLength) != u"RegWriteTestStr") {
      values[path + u"\\" + std::u16string(name, nameLength)] = bytes;
    }
  }
  for (DWORD index = 0;; ++index) {
    char16_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string subkeyName(name, nameLength);
    HKEY subkey = nullptr;
    if (RegOpenKeyExW(key, subkeyName.c_str(), 0, KEY_READ, &subkey) != ERROR_SUCCESS) continue;
    CollectValues(subkey, path + u"\\" + subkeyName, values);
    (void)RegCloseKey(subkey);
  }
}

}  // namespace

RegistryValues PrinterRegistryOf(const std::filesystem::path& state, const std::u16string& printer) {
  plat::World::Reset();
  const plat::MachineStateResult loaded = plat::KeepMachineIn(state);
  EXPECT_TRUE(loaded.ok) << loaded.message;
  RegistryValues values;
  const std::u16string path = plat::Spooler::PrinterKeyPath(printer);
  HKEY key = nullptr;
  // ASSERT_EQ cannot be used in a function that returns a value; a failed open leaves the key null
  // and the result empty.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  if (key != nullptr) {
    CollectValues(key, path, values);
    (void)RegCloseKey(key);
  }
  plat::World::Reset();
  return values;
}

// Equal maps give an empty text. Removed and changed values come first, in one pass over the
// earlier map; added ones need the second pass.
std::string Differences(const RegistryValues& before, const RegistryValues& after) {
  std::string text;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end()) text += "removed: " + plat::ToUtf8(name) + "\n";
    else if (found->second != bytes) text += "changed: " + plat::ToUtf8(name) + "\n";
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0) text += "added: " + plat::ToUtf8(name) + "\n";
  }
  return text;
}

}  // namespace drvhosttest
