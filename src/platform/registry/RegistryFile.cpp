/*
 * Turns the whole registry into one block of bytes and back, and keeps that block in a host file.
 * Encode writes a header and then each root's number and tree, parents before children; the Decode
 * functions read the same fields in the same order, so a change to one side needs the same change
 * on the other. Decoding builds separate trees and passes them to ReplaceRoots only after the
 * input has been accepted to its last byte, so refused input leaves the registry as it was.
 */
#include "platform/registry/RegistryFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/bytes/StateReader.h"
#include "platform/bytes/StateWriter.h"
#include "platform/files/HostFileIo.h"
#include "platform/registry/RegistryNames.h"
#include "platform/text/NameCase.h"

namespace plat {

namespace {

// "PREG" read as a little-endian number.
constexpr uint32_t kMagic = 0x47455250;
// DecodeRoots accepts this number alone, so a changed layout needs a new one to keep older files
// from being misread.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kWriteProtectedFlag = 1;

// A name is bounded only by the bytes left; the registry's own checks judge it.
constexpr size_t kAnyNameLength = SIZE_MAX;

// Subkeys are written in the key's own sorted order, which DecodeSubkeys insists on.
void EncodeKey(StateWriter& out, const RegistryKey& key) {
  out.WriteText(key.Name());
  out.WriteU32(key.IsWriteProtected() ? kWriteProtectedFlag : 0);
  out.WriteU32(static_cast<uint32_t>(key.ValueCount()));
  for (size_t i = 0; i < key.ValueCount(); ++i) {
    const RegistryValue& value = key.ValueAt(i);
    out.WriteText(value.name);
    out.WriteU32(value.type);
    out.WriteBlock(value.data);
  }
  out.WriteU32(static_cast<uint32_t>(key.SubkeyCount()));
  for (size_t i = 0; i < key.SubkeyCount(); ++i) EncodeKey(out, *key.SubkeyAt(i));
}

// Declared ahead because DecodeSubkeys and DecodeKeyBody call each other.
bool DecodeKeyBody(StateReader& in, RegistryKey& key);

bool DecodeValues(StateReader& in, RegistryKey& key) {
  const uint32_t count = in.ReadU32();
  // The count is not trusted for any allocation; a count that is too large ends when the reader
  // runs out of bytes.
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    const std::u16string name = in.ReadText(kAnyNameLength);
    const uint32_t type = in.ReadU32();
    const std::span<const uint8_t> data = in.ReadBlock();
    if (in.Failed()) return false;
    // A name that occurs twice in one key is refused rather than merged.
    if (!IsValidRegistryValueName(name) || key.Value(name)) return in.Fail();
    key.SetValue(name, type, std::vector<BYTE>(data.begin(), data.end()));
  }
  return !in.Failed();
}

bool DecodeSubkeys(StateReader& in, RegistryKey& key) {
  const uint32_t count = in.ReadU32();
  std::u16string previous;
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    const std::u16string name = in.ReadText(kAnyNameLength);
    if (in.Failed()) return false;
    // Since previous starts empty, the test below also refuses an empty name, and names that
    // differ only in case fold alike and are refused as duplicates.
    std::u16string folded = FoldCase(name);
    // Ascending order keeps every insertion at the end of the key's sorted list.
    if (folded <= previous) return in.Fail();
    std::shared_ptr<RegistryKey> subkey = key.AddSubkey(name);
    if (!subkey || !DecodeKeyBody(in, *subkey)) return in.Fail();
    previous = std::move(folded);
  }
  return !in.Failed();
}

// The body of a key after its name: flags, values and subkeys.
bool DecodeKeyBody(StateReader& in, RegistryKey& key) {
  const uint32_t flags = in.ReadU32();
  // Unknown flag bits are refused: 3 leaves bit 2 after masking and fails.
  if (in.Failed() || (flags & ~kWriteProtectedFlag) != 0) return in.Fail();
  key.SetWriteProtected(flags & kWriteProtectedFlag);
  return DecodeValues(in, key) && DecodeSubkeys(in, key);
}

bool DecodeRoots(StateReader& in, Registry::Roots& roots) {
  if (in.ReadU32() != kMagic || in.ReadU32() != kVersion) return false;
  const uint32_t treeCount = in.ReadU32();
  // Fewer than four trees are accepted; ReplaceRoots fills the gaps with empty ones.
  if (in.Failed() || treeCount > Registry::kRootCount) return false;
  for (uint32_t i = 0; i < treeCount; ++i) {
    const uint32_t number = in.ReadU32();
    // The unsigned subtraction checks both ends at once: 0x80000002 gives 2, while 5 wraps round
    // to 0x80000005 and is refused.
    if (in.Failed() || number - Registry::RootNumber(0) >= Registry::kRootCount) return false;
    std::shared_ptr<RegistryKey>& root = roots[number - Registry::RootNumber(0)];
    // Refuses a root that occurs twice or carries a name.
    if (root || !in.ReadText(kAnyNameLength).empty() || in.Failed()) return false;
    root = std::make_shared<RegistryKey>(u"", 0);
    if (!DecodeKeyBody(in, *root)) return false;
  }
  // Bytes left over after the last tree make the input invalid.
  return in.AtEnd();
}

}  // namespace

std::vector<uint8_t> RegistryFile::Encode(const Registry& registry) {
  // Held for the whole encoding, because AllRoots shares the live keys instead of copying them.
  auto lock = registry.Lock();
  Registry::Roots roots = registry.AllRoots();
  StateWriter out;
  out.WriteU32(kMagic);
  out.WriteU32(kVersion);
  out.WriteU32(Registry::kRootCount);
  for (size_t index = 0; index < roots.size(); ++index) {
    out.WriteU32(Registry::RootNumber(index));
    EncodeKey(out, *roots[index]);
  }
  return out.Take();
}

bool RegistryFile::Decode(std::span<const uint8_t> bytes, Registry& registry) {
  StateReader in(bytes);
  Registry::Roots roots;
  if (!DecodeRoots(in, roots)) return false;
  registry.ReplaceRoots(std::move(roots));
  return true;
}

// Encode has released the lock by the time the file is written, so a slow disk does not hold up
// registry calls.
bool RegistryFile::Save(const Registry& registry, const std::string& hostPath) {
  // The machine's own file: replaced whole, so that a crash never leaves half a registry.
  return ReplaceHostFile(hostPath, Encode(registry), HostOutputFile::Owner::Host) == 0;
}

bool RegistryFile::Load(Registry& registry, const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  // Stream buffer iterators take every byte as it is, where formatted input would skip whitespace.
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  return Decode(bytes, registry);
}

}  // namespace plat
