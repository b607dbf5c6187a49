/*
 * Tests the binary file form of the registry: encoding, decoding, saving and loading. FileBytes
 * writes files by hand, including broken ones, while FillRichRegistry builds a registry whose
 * encoding is taken as the reference. Most checks compare two encodings, one from before an
 * operation and one from after it, so a change in a name, type, order or flag shows up as a byte
 * difference. A failed decode, load or save has to leave the registry as it was, and a failed save
 * must also keep the previous file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/FileFaults.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryNames.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using plat::RegistryFile;

// Builds registry files by hand, in the documented layout.
class FileBytes {
 public:
  // Writes the least significant byte first: 0x80000002 becomes 02 00 00 80.
  FileBytes& U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  // The length counts UTF-16 units, not bytes, so "A" becomes 1, 0, 0, 0, 'A', 0. Nothing is
  // checked here, which lets the damaged-file cases write names that the decoder must refuse.
  FileBytes& Name(std::u16string_view name) {
    U32(static_cast<uint32_t>(name.size()));
    for (char16_t unit : name) {
      bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return *this;
  }
  // The tree count is written as given and not compared with the trees that follow, so a case can
  // announce more than it supplies.
  FileBytes& Header(uint32_t treeCount, uint32_t version = 1) {
    bytes.insert(bytes.end(), {'P', 'R', 'E', 'G'});
    return U32(version).U32(treeCount);
  }
  // A key with no values and the given number of subkeys still to follow.
  FileBytes& Key(std::u16string_view name, uint32_t subkeys = 0, uint32_t flags = 0) {
    // A key record is name, flags, value count, values, subkey count, then the subkeys. The value
    // count is fixed at zero here, so a case that needs values spells the record out with Name,
    // U32 and Value.
    return Name(name).U32(flags).U32(0).U32(subkeys);
  }
  FileBytes& Value(std::u16string_view name, uint32_t type, std::vector<uint8_t> data) {
    Name(name).U32(type).U32(static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }

  // Open to the cases, which also replace the bytes outright or append stray ones.
  std::vector<uint8_t> bytes;
};

class RegistryFileTest : public plat::test::WorldTest {
 protected:
  // Some tests never write the file, so the result of the removal is ignored.
  void TearDown() override {
    std::remove(path_.c_str());
    plat::test::WorldTest::TearDown();
  }

  // Looked up anew on each call, so that after World::Reset it gives the registry of the current
  // world.
  plat::Registry& registry() { return plat::Current<plat::Registry>(); }

  // Fills every tree with keys and values of every type, with names beyond ASCII.
  void FillRichRegistry() {
    auto& r = registry();
    // Zeros at the start, in the middle and at the end show that data is kept by its length and
    // not cut at a null.
    const std::vector<BYTE> binary = {0, 0, 0xFF, 0, 0x7F, 0};
    // Two strings, "a" and "b", each with its terminator, and one more null that ends the list: 10
    // bytes.
    const std::vector<BYTE> multi = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0};
    const std::vector<BYTE> expand = {'%', 0, 'T', 0, '%', 0, 0, 0};
    EXPECT_TRUE(
        r.SetValue(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C\\Caf\u00E9", u"Bin\u00E4r", REG_BINARY, binary));
    EXPECT_TRUE(r.SetValue(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C\\Caf\u00E9", u"", REG_NONE, {}));
    EXPECT_TRUE(r.SetValue(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C\\Caf\u00E9", u"Multi", REG_MULTI_SZ, multi));
    EXPECT_TRUE(r.SetValue(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C\\Caf\u00E9", u"\U0001F5A8 Expand",
                           REG_EXPAND_SZ, expand));
    // A type number outside the named REG_ types has to survive unchanged, like the data under it.
    EXPECT_TRUE(r.SetValue(HKEY_LOCAL_MACHINE, u"Software", u"Odd", 0x12345678u, binary));
    EXPECT_TRUE(r.SetDword(HKEY_CURRENT_USER, u"Printers\\DevModes2", u"Drucker \u00DC", 0xDEADBEEF));
    EXPECT_TRUE(r.SetString(HKEY_CURRENT_USER, u"Control Panel\\International", u"sDecimal", u","));
    // Keys without values have nothing but their own records to carry them through a save.
    EXPECT_TRUE(r.CreateKey(HKEY_CURRENT_USER, u"Empty\\Keys\\Only"));
    EXPECT_TRUE(r.SetString(HKEY_CLASSES_ROOT, u".z410", u"", u"Z410.Document"));
    EXPECT_TRUE(r.SetDword(HKEY_USERS, u".DEFAULT", u"V", 1));
    EXPECT_TRUE(r.SetWriteProtected(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C", true));
  }

  // The test's name is part of the path, so tests of this fixture that run side by side do not
  // overwrite each other's file.
  std::string path_ = ::testing::TempDir() + "registry-file-test-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".reg";
};

TEST_F(RegistryFileTest, EncodingIsByteExact) {
  EXPECT_TRUE(registry().SetDword(HKEY_CURRENT_USER, u"A", u"v", 1));
  // Finds the key "A" despite the other case. The encoding below still carries the first spelling.
  EXPECT_TRUE(registry().SetWriteProtected(HKEY_CURRENT_USER, u"a", true));
  // Each tree begins with 20 bytes: its number, the zero length of the root's empty name, flags,
  // value count and subkey count. A key's values stand before its subkey count, and the four trees
  // are written even when empty, in rising order of their numbers.
  const std::vector<uint8_t> expected = {
      'P', 'R', 'E', 'G',  1,   0, 0, 0, 4, 0, 0, 0,  // magic, version, trees
      0,   0,   0,   0x80, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // HKCR: empty
      1,   0,   0,   0x80, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  // HKCU: one subkey
      1,   0,   0,   0,    'A', 0,                                            // "A"
      1,   0,   0,   0,                                                       // write-protected
      1,   0,   0,   0,                                                       // one value
      1,   0,   0,   0,    'v', 0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0,  // "v" REG_DWORD 4 bytes
      0,   0,   0,   0,                                                 // no subkeys
      2,   0,   0,   0x80, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // HKLM: empty
      3,   0,   0,   0x80, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // HKU: empty
  };
  EXPECT_EQ(RegistryFile::Encode(registry()), expected);
}

TEST_F(RegistryFileTest, SaveAndLoadKeepEveryTypeNameOrderAndFlag) {
  FillRichRegistry();
  const std::vector<uint8_t> saved = RegistryFile::Encode(registry());
  ASSERT_TRUE(RegistryFile::Save(registry(), path_));

  // Empties the registry, so whatever is found from here on can only have come from the file.
  plat::World::Reset();
  ASSERT_TRUE(RegistryFile::Load(registry(), path_));
  EXPECT_EQ(RegistryFile::Encode(registry()), saved);

  // Path and name are looked up in other case, yet the name in the answer must be the spelling
  // that was stored.
  auto binary =
      registry().GetValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\\u65E5\u672C\\CAF\u00C9", u"BIN\u00C4R");
  ASSERT_TRUE(binary.has_value());
  EXPECT_EQ(binary->name, u"Bin\u00E4r");
  EXPECT_EQ(binary->type, REG_BINARY);
  EXPECT_EQ(binary->data, (std::vector<BYTE>{0, 0, 0xFF, 0, 0x7F, 0}));
  auto values = registry().Values(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C\\Caf\u00E9");
  // FillRichRegistry made four values in this key. Index 1 is the default value and index 3 the
  // last one written, so creation order came back too.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[1].name, u"");
  EXPECT_EQ(values[3].name, u"\U0001F5A8 Expand");
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"Printers\\DevModes2", u"drucker \u00FC"),
            0xDEADBEEFu);
  EXPECT_TRUE(registry().KeyExists(HKEY_CURRENT_USER, u"Empty\\Keys\\Only"));
  EXPECT_EQ(registry().GetString(HKEY_CLASSES_ROOT, u".Z410", u""), u"Z410.Document");

  HKEY key = nullptr;
  // KEY_WRITE is refused only if the flag was loaded with the key.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\\u65E5\u672C", 0, KEY_WRITE, &key),
            ERROR_ACCESS_DENIED)
      << "protection survives the round trip";
}

TEST_F(RegistryFileTest, LoadReplacesTheTreesAndOldHandlesSeeDeletedKeys) {
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Saved", u"V", 1));
  ASSERT_TRUE(RegistryFile::Save(registry(), path_));
  // Written after the save, so this key is in the registry but not in the file.
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Later", u"V", 2));
  HKEY later = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Later", 0, KEY_READ, &later), ERROR_SUCCESS);

  ASSERT_TRUE(RegistryFile::Load(registry(), path_));
  EXPECT_TRUE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"Saved"));
  EXPECT_FALSE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"Later"));
  DWORD size = 0;
  // The handle itself stays valid after the load. It is the key behind it that is gone, hence this
  // error and not an invalid handle.
  EXPECT_EQ(RegQueryValueExW(later, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(later), ERROR_SUCCESS);
}

TEST_F(RegistryFileTest, TreesMissingFromTheFileLoadEmpty) {
  EXPECT_TRUE(registry().SetDword(HKEY_USERS, u"Old", u"V", 1));
  FileBytes file;
  // One tree only, 0x80000002 for HKEY_LOCAL_MACHINE, with a root that announces one subkey.
  file.Header(1).U32(0x80000002u).Key(u"", 1).Key(u"Only");
  ASSERT_TRUE(RegistryFile::Decode(file.bytes, registry()));
  EXPECT_TRUE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"Only"));
  EXPECT_FALSE(registry().KeyExists(HKEY_USERS, u"Old"));
}

TEST_F(RegistryFileTest, EveryTruncationOfAValidFileFailsAndChangesNothing) {
  FillRichRegistry();
  const std::vector<uint8_t> full = RegistryFile::Encode(registry());
  plat::World::Reset();
  // A registry unlike the one in the file, so that even a partly applied decode would change the
  // encoding.
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Keep", u"V", 1));
  const std::vector<uint8_t> before = RegistryFile::Encode(registry());

  // Runs from the empty file to the file short of its last byte. The full length is left out
  // because it is valid.
  for (size_t length = 0; length < full.size(); ++length) {
    EXPECT_FALSE(RegistryFile::Decode(std::span(full).first(length), registry())) << length;
  }
  EXPECT_EQ(RegistryFile::Encode(registry()), before);
}

// A chain of nested keys, `depth` levels below HKEY_LOCAL_MACHINE.
std::vector<uint8_t> NestedKeys(uint32_t depth) {
  // Depth must be at least 1, since the root already announces one subkey.
  FileBytes file;
  file.Header(1).U32(0x80000002u).Key(u"", 1);
  // Each level announces one subkey except the last: depth 3 writes the counts 1, 1, 0.
  for (uint32_t level = 1; level <= depth; ++level) file.Key(u"k", level < depth ? 1 : 0);
  return file.bytes;
}

TEST_F(RegistryFileTest, DamagedFilesFailCleanly) {
  // Each build function starts from an empty FileBytes, and the text names the case when an
  // expectation fails.
  struct Case {
    const char* what;
    std::function<void(FileBytes&)> build;
  } cases[] = {
      {"empty file", [](FileBytes&) {}},
      {"wrong magic", [](FileBytes& f) { f.bytes = {'P', 'R', 'E', 'X', 1, 0, 0, 0, 0, 0, 0, 0}; }},
      {"unknown version", [](FileBytes& f) { f.Header(0, 2); }},
      {"five trees", [](FileBytes& f) { f.Header(5); }},
      {"unknown predefined key", [](FileBytes& f) { f.Header(1).U32(0x80000004u).Key(u""); }},
      {"key number below the range", [](FileBytes& f) { f.Header(1).U32(0x7FFFFFFFu).Key(u""); }},
      {"same tree twice",
       [](FileBytes& f) { f.Header(2).U32(0x80000001u).Key(u"").U32(0x80000001u).Key(u""); }},
      {"root with a name", [](FileBytes& f) { f.Header(1).U32(0x80000001u).Key(u"R"); }},
      {"unknown flag bit", [](FileBytes& f) { f.Header(1).U32(0x80000001u).Key(u"", 0, 2); }},
      {"name longer than the file",
       [](FileBytes& f) { f.Header(1).U32(0x80000001u).U32(0xFFFFFFFFu); }},
      {"value data longer than the file",
       [](FileBytes& f) {
         f.Header(1).U32(0x80000001u).Name(u"").U32(0).U32(1).Name(u"v").U32(REG_BINARY);
         // The size claims 0x7FFFFFFF bytes but only these eight follow.
         f.U32(0x7FFFFFFFu).U32(0).U32(0);
       }},
      {"value count larger than the values present",
       [](FileBytes& f) {
         // Three values are announced and one is written. A reader that goes on takes the next
         // four zero bytes as an empty name and then finds no type.
         f.Header(1).U32(0x80000001u).Name(u"").U32(0).U32(3).Value(u"v", REG_DWORD, {1, 0, 0, 0});
         f.U32(0);
       }},
      {"same value name twice in other case",
       [](FileBytes& f) {
         f.Header(1).U32(0x80000001u).Name(u"").U32(0).U32(2);
         // Value names ignore case, so these two would be one value in the registry.
         f.Value(u"Name", REG_SZ, {}).Value(u"NAME", REG_SZ, {}).U32(0);
       }},
      {"value name with a null",
       [](FileBytes& f) {
         // The explicit length 3 keeps the part after the null; without it the view would end at
         // "a".
         f.Header(1).U32(0x80000001u).Name(u"").U32(0).U32(1);
         f.Value(std::u16string_view(u"a\0b", 3), REG_SZ, {}).U32(0);
       }},
      {"subkeys out of order",
       [](FileBytes& f) { f.Header(1).U32(0x80000001u).Key(u"", 2).Key(u"b").Key(u"A"); }},
      {"same subkey twice in other case",
       [](FileBytes& f) {
         // The pair differs only in the case of a letter beyond ASCII, so an ASCII-only comparison
         // would let it through.
         f.Header(1).U32(0x80000001u).Key(u"", 2).Key(u"\u00E9").Key(u"\u00C9");
       }},
      {"empty key name", [](FileBytes& f) { f.Header(1).U32(0x80000001u).Key(u"", 1).Key(u""); }},
      {"key name with a backslash",
       [](FileBytes& f) { f.Header(1).U32(0x80000001u).Key(u"", 1).Key(u"a\\b"); }},
      {"key name too long",
       [](FileBytes& f) {
         // One character over the 255 that Windows allows in a key name.
         f.Header(1).U32(0x80000001u).Key(u"", 1).Key(std::u16string(256, u'x'));
       }},
      {"keys nested too deep", [](FileBytes& f) { f.bytes = NestedKeys(513); }},
      {"bytes after the last tree",
       [](FileBytes& f) { f.Header(1).U32(0x80000001u).Key(u"").bytes.push_back(0); }},
  };

  EXPECT_TRUE(registry().SetDword(HKEY_CURRENT_USER, u"Keep", u"V", 1));
  // Opened before the damaged files are tried, to show at the end that the key behind it was never
  // replaced.
  HKEY kept = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Keep", 0, KEY_READ, &kept), ERROR_SUCCESS);
  const std::vector<uint8_t> before = RegistryFile::Encode(registry());

  for (const Case& c : cases) {
    FileBytes file;
    c.build(file);
    // The bytes go to the decoder directly first and then through a file, since Load has to refuse
    // them as well.
    EXPECT_FALSE(RegistryFile::Decode(file.bytes, registry())) << c.what;
    {
      // The inner scope closes the stream, so the bytes are on disk before Load reads them.
      // Truncating drops what a longer case before may have left.
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.bytes.data()),
                static_cast<std::streamsize>(file.bytes.size()));
    }
    EXPECT_FALSE(RegistryFile::Load(registry(), path_)) << c.what;
    EXPECT_EQ(RegistryFile::Encode(registry()), before) << c.what;
  }
  DWORD size = 0;
  // Had a failed load swapped the trees, this would answer ERROR_KEY_DELETED, as in the test of a
  // successful load.
  EXPECT_EQ(RegQueryValueExW(kept, u"V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS)
      << "open handles still reach their keys";
  RegCloseKey(kept);
}

TEST_F(RegistryFileTest, DepthLimitIsTheSameForTheFunctionsAndTheFile) {
  ASSERT_TRUE(RegistryFile::Decode(NestedKeys(plat::kMaxRegistryKeyDepth), registry()));
  std::u16string path;
  // Adds one level fewer than the limit; the last "k" follows without a backslash. A limit of 3
  // would give k\k\k.
  for (uint32_t level = 1; level < plat::kMaxRegistryKeyDepth; ++level) path += u"k\\";
  path += u"k";
  EXPECT_TRUE(registry().KeyExists(HKEY_LOCAL_MACHINE, path));

  HKEY key = nullptr;
  // One level below the deepest key the file may hold, so the function must refuse it too.
  // Otherwise a registry could be built that cannot be loaded again.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (path + u"\\deeper").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(RegistryFile::Decode(RegistryFile::Encode(registry()), registry()))
      << "whatever the functions build can be loaded again";
}

TEST_F(RegistryFileTest, MissingFileOrUnwritablePlaceFailsAndChangesNothing) {
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Keep", u"V", 1));
  const std::vector<uint8_t> before = RegistryFile::Encode(registry());
  EXPECT_FALSE(RegistryFile::Load(registry(), path_ + ".missing"));
  // The directory does not exist, so there is no place to create the file.
  EXPECT_FALSE(RegistryFile::Save(registry(), ::testing::TempDir() + "no-such-dir/registry.reg"));
  EXPECT_EQ(RegistryFile::Encode(registry()), before);
}

TEST_F(RegistryFileTest, ASaveThatFailsAtAnyStepLeavesThePreviousFileWholeAndNothingBeside) {
  using Kind = plat::FileFaults::Kind;
  auto& faults = plat::Current<plat::FileFaults>();
  // A file that cannot be opened reads as no bytes, which differs from the saved ones and so fails
  // the comparison.
  const auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  // Counts the names that begin with the target's name, so a temporary file named after it with a
  // suffix would be seen. The target itself counts as 1.
  const auto entriesBeside = [this] {
    const std::filesystem::path target(path_);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
      count += entry.path().filename().string().starts_with(target.filename().string()) ? 1 : 0;
    return count;
  };
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Old", u"V", 1));
  ASSERT_TRUE(RegistryFile::Save(registry(), path_));
  const std::vector<uint8_t> saved = bytesOf(path_);
  // The registry now differs from the saved file, so a save that went through in spite of the
  // fault would change the bytes.
  FillRichRegistry();

  // The faults strike while writing, on closing and on the final rename. The 20 bytes of free
  // space cannot hold even the 12-byte header and one 20-byte root.
  const struct {
    const char* fault;
    std::function<void()> inject;
  } cases[] = {
      {"a failed write", [&] { faults.Fail(Kind::Write, 1); }},
      {"a short write", [&] { faults.Fail(Kind::ShortWrite, 1); }},
      {"a full disk", [&] { faults.SetFreeSpace(20); }},
      {"a failed close", [&] { faults.Fail(Kind::Close, 1); }},
      {"a failed rename", [&] { faults.Fail(Kind::Rename, 1); }},
  };
  for (const auto& c : cases) {
    c.inject();
    EXPECT_FALSE(RegistryFile::Save(registry(), path_)) << c.fault;
    EXPECT_EQ(bytesOf(path_), saved) << c.fault;
    EXPECT_EQ(entriesBeside(), 1) << c.fault << ": no new file is left beside the old one";
    // Lifts the space limit, which would otherwise reach into the following cases and the last
    // save.
    faults.SetFreeSpace(std::nullopt);
  }
  const std::vector<uint8_t> rich = RegistryFile::Encode(registry());
  // With the faults gone the same path takes the new contents, so the failures left nothing that
  // blocks a later save.
  ASSERT_TRUE(RegistryFile::Save(registry(), path_));
  EXPECT_EQ(bytesOf(path_), rich);
}

}  // namespace
