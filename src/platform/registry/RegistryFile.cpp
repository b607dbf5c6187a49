#include "platform/registry/RegistryFile.h"

#include <fstream>
#include <iterator>

#include "platform/files/HostFileIo.h"
#include "platform/registry/RegistryNames.h"
#include "platform/text/NameCase.h"

namespace plat {

namespace {

// "PREG" read as a little-endian number.
constexpr uint32_t kMagic = 0x47455250;
constexpr uint32_t kVersion = 1;
constexpr uint32_t kWriteProtectedFlag = 1;

class Writer {
 public:
  void Bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }

  void U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      out_.push_back(static_cast<uint8_t>(value >> shift));
    }
  }

  void Name(const std::u16string& name) {
    U32(static_cast<uint32_t>(name.size()));
    for (char16_t unit : name) {
      out_.push_back(static_cast<uint8_t>(unit & 0xFF));
      out_.push_back(static_cast<uint8_t>(unit >> 8));
    }
  }

  void Key(const RegistryKey& key) {
    Name(key.Name());
    U32(key.IsWriteProtected() ? kWriteProtectedFlag : 0);
    U32(static_cast<uint32_t>(key.ValueCount()));
    for (size_t i = 0; i < key.ValueCount(); ++i) {
      const RegistryValue& value = key.ValueAt(i);
      Name(value.name);
      U32(value.type);
      U32(static_cast<uint32_t>(value.data.size()));
      Bytes(value.data);
    }
    U32(static_cast<uint32_t>(key.SubkeyCount()));
    for (size_t i = 0; i < key.SubkeyCount(); ++i) Key(*key.SubkeyAt(i));
  }

  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

// Reads the file layout; every read checks the bytes left first, and the first failure
// makes every later read fail too.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : rest_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return rest_.empty(); }

  bool Fail() {
    ok_ = false;
    return false;
  }

  bool Bytes(size_t count, std::span<const uint8_t>& bytes) {
    if (!ok_ || rest_.size() < count) return Fail();
    bytes = rest_.first(count);
    rest_ = rest_.subspan(count);
    return true;
  }

  bool U32(uint32_t& value) {
    std::span<const uint8_t> bytes;
    if (!Bytes(4, bytes)) return false;
    value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
  }

  bool Name(std::u16string& name) {
    uint32_t length = 0;
    std::span<const uint8_t> bytes;
    if (!U32(length) || length > rest_.size() / 2 || !Bytes(size_t{length} * 2, bytes)) {
      return Fail();
    }
    name.resize(length);
    for (size_t i = 0; i < length; ++i) {
      name[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return true;
  }

  // The body of a key after its name: flags, values and subkeys.
  bool KeyBody(RegistryKey& key) {
    uint32_t flags = 0;
    if (!U32(flags) || (flags & ~kWriteProtectedFlag) != 0) return Fail();
    key.SetWriteProtected(flags & kWriteProtectedFlag);
    return Values(key) && Subkeys(key);
  }

 private:
  bool Values(RegistryKey& key) {
    uint32_t count = 0;
    if (!U32(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      std::u16string name;
      uint32_t type = 0;
      uint32_t size = 0;
      std::span<const uint8_t> data;
      if (!Name(name) || !U32(type) || !U32(size) || !Bytes(size, data)) return false;
      if (!IsValidRegistryValueName(name) || key.Value(name)) return Fail();
      key.SetValue(name, type, std::vector<BYTE>(data.begin(), data.end()));
    }
    return true;
  }

  bool Subkeys(RegistryKey& key) {
    uint32_t count = 0;
    if (!U32(count)) return false;
    std::u16string previous;
    for (uint32_t i = 0; i < count; ++i) {
      std::u16string name;
      if (!Name(name)) return false;
      std::u16string folded = FoldCase(name);
      // Ascending order keeps every insertion at the end of the key's sorted list.
      if (folded <= previous) return Fail();
      std::shared_ptr<RegistryKey> subkey = key.AddSubkey(name);
      if (!subkey || !KeyBody(*subkey)) return Fail();
      previous = std::move(folded);
    }
    return true;
  }

  std::span<const uint8_t> rest_;
  bool ok_ = true;
};

bool DecodeRoots(Reader& reader, Registry::Roots& roots) {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t treeCount = 0;
  if (!reader.U32(magic) || magic != kMagic || !reader.U32(version) || version != kVersion ||
      !reader.U32(treeCount) || treeCount > Registry::kRootCount) {
    return false;
  }
  for (uint32_t i = 0; i < treeCount; ++i) {
    uint32_t number = 0;
    std::u16string name;
    if (!reader.U32(number) || number - Registry::RootNumber(0) >= Registry::kRootCount) {
      return false;
    }
    std::shared_ptr<RegistryKey>& root = roots[number - Registry::RootNumber(0)];
    if (root || !reader.Name(name) || !name.empty()) return false;
    root = std::make_shared<RegistryKey>(u"", 0);
    if (!reader.KeyBody(*root)) return false;
  }
  return reader.ok() && reader.AtEnd();
}

}  // namespace

std::vector<uint8_t> RegistryFile::Encode(const Registry& registry) {
  auto lock = registry.Lock();
  Registry::Roots roots = registry.AllRoots();
  Writer writer;
  writer.U32(kMagic);
  writer.U32(kVersion);
  writer.U32(Registry::kRootCount);
  for (size_t index = 0; index < roots.size(); ++index) {
    writer.U32(Registry::RootNumber(index));
    writer.Key(*roots[index]);
  }
  return writer.Take();
}

bool RegistryFile::Decode(std::span<const uint8_t> bytes, Registry& registry) {
  Reader reader(bytes);
  Registry::Roots roots;
  if (!DecodeRoots(reader, roots)) return false;
  registry.ReplaceRoots(std::move(roots));
  return true;
}

bool RegistryFile::Save(const Registry& registry, const std::string& hostPath) {
  return ReplaceHostFile(hostPath, Encode(registry)) == 0;
}

bool RegistryFile::Load(Registry& registry, const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  return Decode(bytes, registry);
}

}  // namespace plat
