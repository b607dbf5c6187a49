// Decodes the input as a saved registry file into a registry that already holds keys.
// A refused file leaves the registry as it was; an accepted one encodes to bytes that
// decode again to the very same registry (the loader takes only what the saver writes,
// up to the order of the trees, which the saver puts in its own).

#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"

namespace {

using fuzz::Bytes;

// A small registry of every kind of entry: values of several types, empty and nested
// keys, a write-protected key and names beyond ASCII.
void FillRegistry(plat::Registry& registry) {
  const BYTE binary[] = {0, 0xFF, 0x7F};
  const bool filled = registry.SetValue(HKEY_LOCAL_MACHINE, u"Software\\Caf\u00E9", u"Bin", REG_BINARY, binary) &&
                      registry.SetValue(HKEY_LOCAL_MACHINE, u"Software\\Caf\u00E9", u"", REG_NONE, {}) &&
                      registry.SetDword(HKEY_CURRENT_USER, u"Printers\\DevModes2", u"Z410 \u00DC", 0xDEADBEEF) &&
                      registry.SetString(HKEY_CLASSES_ROOT, u".z410", u"", u"Z410.Document") &&
                      registry.CreateKey(HKEY_USERS, u".DEFAULT\\Empty\\Keys") &&
                      registry.SetWriteProtected(HKEY_LOCAL_MACHINE, u"Software", true);
  if (!filled) fuzz::Report("the seed registry could not be filled");
}

void WriteSeeds() {
  plat::Registry empty;
  fuzz::WriteSeed(plat::RegistryFile::Encode(empty));
  plat::Registry filled;
  FillRegistry(filled);
  fuzz::WriteSeed(plat::RegistryFile::Encode(filled));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Registry registry;
  FillRegistry(registry);
  const Bytes before = plat::RegistryFile::Encode(registry);
  if (!plat::RegistryFile::Decode(std::span<const uint8_t>(data, size), registry)) {
    if (plat::RegistryFile::Encode(registry) != before) fuzz::Report("a refused registry file changed the registry");
    return 0;
  }
  const Bytes saved = plat::RegistryFile::Encode(registry);
  plat::Registry again;
  if (!plat::RegistryFile::Decode(saved, again)) fuzz::Report("the save of a loaded registry does not load");
  if (plat::RegistryFile::Encode(again) != saved) fuzz::Report("a loaded registry changes when saved and loaded again");
  return 0;
}
