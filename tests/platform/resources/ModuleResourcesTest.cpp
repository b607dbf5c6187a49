/*
 * Exercises the Win32 resource calls against fixture modules, from finding and loading raw data to
 * strings, languages, data-file loads and refused modules. The fixture mounts the build's module
 * directory and keeps one module loaded for the length of a test; its helpers turn a name and
 * type, or a string id, into values that can be compared. Layout spells out the expected bytes by
 * hand, so the comparison does not depend on the code under test. Tests that care whether module
 * code ran clear an environment variable first and look at it after the load.
 */
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileSystem.h"
#include "platform/system/LastError.h"
#include "platform/modules/Modules.h"
#include "platform/system/OsProfile.h"
#include "platform/modules/ResourceStrings.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The environment variable whose presence shows that a module's code has run. It belongs to the
// whole process, so a test has to clear it before relying on its absence.
constexpr const char* kRanMark = "Z410_RESOURCE_MODULE_RAN";

// Builds expected resource data in the layout the resource compiler writes.
class Layout {
 public:
  // Writes the low byte first whatever the host's byte order. Dword builds on this, so 0x80C80040
  // becomes 40 00 C8 80.
  Layout& Word(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
  }
  Layout& Dword(uint32_t value) { return Word(static_cast<uint16_t>(value)).Word(static_cast<uint16_t>(value >> 16)); }
  // The terminator is added even to an empty text, which therefore takes two bytes.
  Layout& Text(std::u16string_view text) {
    for (char16_t unit : text) Word(unit);
    return Word(0);
  }
  // Pads relative to the start of the whole resource, as dialog items must begin on a DWORD
  // boundary. In the dialog below the first item ends at byte 118 and the second starts at 120.
  Layout& Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  Layout& Raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The fixture modules of the build, mounted as the module directory.
class ModuleResourcesTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    // The mount must come before the load, which looks the module up by its bare name.
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
    module_ = LoadLibraryW(u"KZTSTRES.DLL");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(module_);
    WorldTest::TearDown();
  }

  static Bytes DataOf(HMODULE module, HRSRC resource) {
    HGLOBAL loaded = LoadResource(module, resource);
    // This is EXPECT and not ASSERT because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_NE(loaded, nullptr);
    const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
    return Bytes(data, data + SizeofResource(module, resource));
  }

  Bytes Resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC resource = FindResourceW(module_, name, type);
    EXPECT_NE(resource, nullptr) << GetLastError();
    return resource ? DataOf(module_, resource) : Bytes();
  }

  // A missing string has length 0 and comes back empty, so it shows up as a mismatch in the
  // caller. At most 127 units fit beside the terminator, and expected texts have to stay below
  // that.
  static std::u16string String(HMODULE module, UINT id) {
    WCHAR buffer[128];
    const int length = LoadStringW(module, id, buffer, 128);
    return std::u16string(buffer, static_cast<size_t>(length));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ModuleResourcesTest, ADialogTemplateIsHandedOutByteForByte) {
  Layout dialog;
  dialog.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(0x80C80040)  // version, signature, help, ex-style, style
      .Word(2).Word(10).Word(20).Word(120).Word(40)                // items, x, y, cx, cy
      .Word(0).Word(0).Text(u"Test")                               // no menu, default class, caption
      .Word(8).Word(0).Raw({0, 1}).Text(u"MS Shell Dlg")           // point size, weight, italic, charset, face
      .Align()
      .Dword(0).Dword(0).Dword(0x50010001).Word(5).Word(5).Word(50).Word(14).Dword(1)
      .Text(u"BUTTON").Text(u"OK").Word(0)
      .Align()
      .Dword(0).Dword(0).Dword(0x50810080).Word(60).Word(5).Word(55).Word(14).Dword(1001)
      .Text(u"EDIT").Text(u"").Word(0);
  EXPECT_EQ(Resource(MAKEINTRESOURCEW(200), RT_DIALOG), dialog.bytes());
}

TEST_F(ModuleResourcesTest, BitmapsAndDataOfEveryKindOfTypeAndName) {
  Layout bitmap;  // the bitmap file without its 14-byte file header
  // The image size of 16 follows from the padding of rows to four bytes: two pixels of three bytes
  // make 6, padded to 8, and there are two rows.
  bitmap.Dword(40).Dword(2).Dword(2).Word(1).Word(24).Dword(0).Dword(16).Dword(2835).Dword(2835).Dword(0).Dword(0)
      .Raw({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
  EXPECT_EQ(Resource(MAKEINTRESOURCEW(300), RT_BITMAP), bitmap.bytes());
  const Bytes numbered{0x01, 0x02, 0x03, 0x04, 'a', 'b'};
  EXPECT_EQ(Resource(MAKEINTRESOURCEW(400), RT_RCDATA), numbered);
  // A name made of # and decimal digits means the integer id, so this must find the same data as
  // the line above.
  EXPECT_EQ(Resource(u"#400", RT_RCDATA), numbered);
  EXPECT_EQ(Resource(u"layout", RT_RCDATA), (Bytes{0x05, 0x06}));
  EXPECT_EQ(Resource(MAKEINTRESOURCEW(7), u"TestData"), (Bytes{0x07, 0x08}));
}

TEST_F(ModuleResourcesTest, MissingResourcesAnswerNullWithTheReason) {
  HMODULE plain = LoadLibraryW(u"KZFAKE.DLL");
  ASSERT_NE(plain, nullptr);
  HMODULE freed = LoadLibraryW(u"KZUIRES.DLL");
  ASSERT_TRUE(FreeLibrary(freed));
  // The first two rows differ in what is absent. Type RT_DIALOG exists but holds no 999, which is
  // a name error, while RT_MENU is absent altogether, which is a type error even though 200 exists
  // as a dialog.
  struct Case {
    const char* what;
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  } cases[] = {
      {"no such name", module_, MAKEINTRESOURCEW(999), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no such type", module_, MAKEINTRESOURCEW(200), RT_MENU, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"no such named type", module_, MAKEINTRESOURCEW(7), u"OTHER", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"null name", module_, nullptr, RT_DIALOG, ERROR_INVALID_PARAMETER},
      {"null type", module_, MAKEINTRESOURCEW(200), nullptr, ERROR_INVALID_PARAMETER},
      {"a module without resources", plain, MAKEINTRESOURCEW(1), RT_VERSION, ERROR_RESOURCE_DATA_NOT_FOUND},
      {"a freed module", freed, MAKEINTRESOURCEW(1), RT_VERSION, ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Clearing the error first proves that the failing call itself set it.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  FreeLibrary(plain);
}

TEST_F(ModuleResourcesTest, AResourceHandleServesOnlyItsOwnModule) {
  HRSRC dialog = FindResourceW(module_, MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  HMODULE other = LoadLibraryW(u"KZUIRES.DLL");
  ASSERT_NE(other, nullptr);
  SetLastError(0);
  EXPECT_EQ(LoadResource(other, dialog), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(other, dialog), 0u);
  // The address of a local variable is no resource handle at all, and must be refused like one
  // from another module.
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&other)), nullptr);
  EXPECT_EQ(SizeofResource(module_, nullptr), 0u);
  // The size is that of the template alone, without trailing padding: the second item starts at
  // 120, and its 24 fixed bytes, 10 for the class, 2 for the empty text and 2 for the last word
  // make 158.
  EXPECT_EQ(SizeofResource(module_, dialog), 158u);
  FreeLibrary(other);
}

// A string id splits into block id / 16 + 1 and slot id % 16. So 15 is the last slot of block 1,
// 16 the first of block 2, and 40 is slot 8 of block 3.
TEST_F(ModuleResourcesTest, StringsComeFromTheirBlockOfSixteen) {
  struct Case {
    UINT id;
    std::u16string text;
  } cases[] = {
      {1, u"First"},
      {15, u"Last of block one"},
      {16, u"Next block"},
      {17, u"Gr\u00f6\u00dfe \u20ac"},
      {40, u"Only in English"},
  };
  for (const Case& c : cases) EXPECT_EQ(String(module_, c.id), c.text) << c.id;
  WCHAR buffer[8];
  // Ids 0, 2 and 41 fall in blocks that exist but have no text there, and must fail like ids whose
  // block is absent. 0x10001 would wrongly find string 1 if it were cut to 16 bits.
  for (UINT missing : {0u, 2u, 41u, 1000u, 0xFFFFu, 0x10001u}) {
    SetLastError(0);
    EXPECT_EQ(LoadStringW(module_, missing, buffer, 8), 0) << missing;
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND) << missing;
  }
  const WCHAR* inPlace = nullptr;
  // With a buffer size of 0 the call stores a pointer to the resource text instead of copying.
  // That text has no terminator, so the returned length is needed to read it.
  EXPECT_EQ(LoadStringW(module_, 15, reinterpret_cast<LPWSTR>(&inPlace), 0), 17);
  EXPECT_EQ(std::u16string(inPlace, 17), u"Last of block one");
  // The size counts the terminator, so a buffer of 5 holds four characters.
  EXPECT_EQ(LoadStringW(module_, 15, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"Last");
}

TEST_F(ModuleResourcesTest, StringsFollowTheUserLanguageAndFallBackToEnglish) {
  // 0x0407 is German and 0x0409 US English. Strings 16 and 40 still come in English, so a text
  // lacking in German is not an error.
  plat::Current<plat::OsProfile>().SetLangIds(0x0409, 0x0407);
  EXPECT_EQ(String(module_, 1), u"Erste");
  EXPECT_EQ(String(module_, 15), u"Letzte");
  EXPECT_EQ(String(module_, 16), u"Next block");
  EXPECT_EQ(String(module_, 40), u"Only in English");
}

TEST_F(ModuleResourcesTest, TheModuleStringsCarryTheTextsTheDriverShows) {
  HMODULE module = LoadLibraryW(u"KZUIRES.DLL");
  ASSERT_NE(module, nullptr);
  struct Case {
    UINT id;
    std::u16string text;
  } cases[] = {
      {10120, u"Custom Size"},
      {11029, u"Untitled"},
      {11060, u" (none)"},
      {11074, u"Confidential"},
      {11075, u"Draft"},
      {11076, u"SAMPLE"},
      {11077, u"80"},
      {11078, u"90"},
      {11079, u"140"},
      {11080, u"220"},
      {12001, u"Invalid DEVMODE structure"},
      {12002, u"Invalid resolution"},
      {12003, u"Paper size not supported on the device"},
      {12004, u"Mismatch: User selected a tray that has not been installed."},
      {12005, u"Mismatch: User selected duplexing when duplex unit not installed."},
      {12006, u"Mismatch: User selected collation when Printer Based Collation not enabled."},
      {12111, u"UNTITLED"},
  };
  for (const Case& c : cases) EXPECT_EQ(String(module, c.id), c.text) << c.id;
  FreeLibrary(module);
}

TEST_F(ModuleResourcesTest, TheHostExecutableAnswersForTheNullModule) {
  EXPECT_EQ(String(nullptr, 7), u"Test host");
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
  // Under RT_STRING the name is a block number, not a string id; block 1 covers ids 0 to 15,
  // including the 7 read above.
  HRSRC strings = FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), RT_STRING);
  ASSERT_NE(strings, nullptr);
  EXPECT_GT(SizeofResource(nullptr, strings), 0u);
}

TEST_F(ModuleResourcesTest, ADataFileLoadReadsResourcesAndRunsNoCode) {
  ::unsetenv(kRanMark);
  HMODULE data = LoadLibraryExW(u"KZUIRES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::getenv(kRanMark), nullptr);
  EXPECT_EQ(String(data, 10120), u"Custom Size");
  EXPECT_NE(FindResourceW(data, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
  EXPECT_EQ(GetProcAddress(data, "ResourceModuleMarker"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"KZUIRES.DLL"), nullptr);
  // A second data-file load finds the same module even without the extension and returns the same
  // handle.
  EXPECT_EQ(LoadLibraryExW(u"KZUIRES", nullptr, LOAD_LIBRARY_AS_DATAFILE), data);

  HMODULE running = LoadLibraryW(u"KZUIRES.DLL");
  ASSERT_NE(running, nullptr);
  EXPECT_NE(running, data);
  EXPECT_NE(std::getenv(kRanMark), nullptr);
  EXPECT_NE(GetProcAddress(running, "ResourceModuleMarker"), nullptr);
  // Once the module is loaded to run, a data-file request shares that handle rather than the
  // earlier data one.
  EXPECT_EQ(LoadLibraryExW(u"KZUIRES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), running);
  // Each handle was returned by two loads and needs two frees; only then must the data handle stop
  // answering.
  for (HMODULE module : {data, data, running, running}) EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(FindResourceW(data, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
}

TEST_F(ModuleResourcesTest, LoadLibraryExRefusesFlagsItDoesNotKnow) {
  // The second value includes the data-file flag 0x2, yet the extra bit still makes the call fail.
  for (DWORD flags : {DWORD{0x8}, DWORD{0x2 | 0x20}}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExW(u"KZUIRES.DLL", nullptr, flags), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(LoadLibraryExW(u"KZNONE.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(ModuleResourcesTest, AModuleWithDamagedResourcesIsRefusedBeforeAnyOfItsCodeRuns) {
  std::ifstream in(std::string(::test::ModuleDir()) + "/KZTSTRES.DLL", std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // This is the 32-byte empty record that opens the compiled resources, so the first real record
  // starts 32 bytes after the match. Its header size is the second DWORD, hence the + 4 below;
  // 0x1E is 30, not a multiple of four.
  const Bytes marker = Layout().Dword(0).Dword(32).Dword(0xFFFF).Dword(0xFFFF).Dword(0).Dword(0).Dword(0).Dword(0).bytes();
  auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(found, bytes.end());
  found[32 + 4] = 0x1E;  // the first record's header size, no longer DWORD-sized
  FILE* out = plat::fopen("C:\\KZBAD.DLL", "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
  // Closing flushes the buffered bytes, so the loads below see the complete file.
  std::fclose(out);

  ::unsetenv(kRanMark);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"C:\\KZBAD.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  EXPECT_EQ(std::getenv(kRanMark), nullptr);
  EXPECT_EQ(LoadLibraryExW(u"C:\\KZBAD.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

}  // namespace
