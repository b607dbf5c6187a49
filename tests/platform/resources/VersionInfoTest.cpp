/*
 * Reads version blocks of real modules through GetFileVersionInfoSizeW, GetFileVersionInfoW and
 * VerQueryValueW and checks both the contents and the error codes. The fixture mounts the test
 * module directory and keeps the path of KZUIRES.DLL. Most tests first get the whole block with
 * Block and then query it, directly or through Text. Answers of VerQueryValueW are pointers into
 * the block, so the block has to outlive them.
 */
#include "platform/resources/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileSystem.h"
#include "platform/system/LastError.h"
#include "platform/modules/Modules.h"
#include "platform/text/TextConversion.h"
#include "platform/system/World.h"
#include "platform/resources/Resources.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"

namespace {

class VersionInfoTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
    modulePath_ = files.ModuleDirectory() + u"\\KZUIRES.DLL";
  }

  // The version block of a file, read the way callers do: size first, then the block.
  static std::vector<uint8_t> Block(const std::u16string& path) {
    // Starts at 1 so that the check for 0 proves the call wrote to it.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    EXPECT_GT(size, 0u) << GetLastError();
    std::vector<uint8_t> block(size);
    EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    return block;
  }

  // Gives a string of the block without its NUL, which the reported length includes. A failed
  // query becomes "<missing>", so absent strings can stand in the same tables as present ones.
  static std::u16string Text(const std::vector<uint8_t>& block, const std::u16string& path) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) return u"<missing>";
    EXPECT_GT(length, 0u);
    const auto* text = static_cast<const char16_t*>(value);
    EXPECT_EQ(text[length - 1], u'\0');
    return std::u16string(text, length - 1);
  }

  std::u16string modulePath_;
};

TEST_F(VersionInfoTest, TheFixedPartCarriesTheModuleVersion) {
  const std::vector<uint8_t> block = Block(modulePath_);
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  // For the binary root value the length is in bytes, unlike the character counts of the strings.
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwStrucVersion, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00040002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010008u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00040002u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010008u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, 0x40004u);
  EXPECT_EQ(fixed->dwFileType, 2u);
}

TEST_F(VersionInfoTest, TheTranslationNamesTheStringsOfTheBlock) {
  const std::vector<uint8_t> block = Block(modulePath_);
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  // Four bytes are a single pair of WORDs, language and then code page.
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);
  struct Case {
    std::u16string key;
    std::u16string text;
  } cases[] = {
      {u"CompanyName", u"Corvanne"},
      {u"FileDescription", u"Z410 Series Printer Driver User Interface"},
      {u"FileVersion", u"4.2.1.8"},
      {u"InternalName", u"Z410UI"},
      {u"OriginalFilename", u"Z410UI.DLL"},
      {u"ProductName", u"Z410 Series Printer Driver"},
      {u"ProductVersion", u"4.2.1.8"},
      {u"Comments", u"<missing>"},
  };
  for (const Case& c : cases) {
    // The table's key is that pair in hex: language 0x0409 and code page 1252, which is 0x04E4,
    // give 040904e4.
    EXPECT_EQ(Text(block, u"\\StringFileInfo\\040904e4\\" + c.key), c.text) << plat::ToUtf8(c.key);
  }
  // The file version exists only under the language the translation names; another language is not
  // replaced by the one present.
  EXPECT_EQ(Text(block, u"\\StringFileInfo\\040704e4\\FileVersion"), u"<missing>");
}

TEST_F(VersionInfoTest, TheHostExecutableDeclaresItsOwnVersionBlock) {
  // The application's name as the driver reads it for a job: the main module's file, the
  // first translation, three texts under its language and code page in lower-case hex.
  WCHAR path[256];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, 256), 0u);
  const std::vector<uint8_t> block = Block(path);
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  // One pair is enough, since only the first is used; further translations are allowed.
  ASSERT_GE(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  char prefix[64];
  // Each number is padded to four digits, because the key has a fixed width of eight: without the
  // padding 0x0409 would come out as 409 and the path would not match.
  std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
  const std::u16string base = plat::FromUtf8(prefix);
  std::u16string info = u"Application Info: ";
  for (const char16_t* key : {u"FileDescription", u"ProductName", u"ProductVersion"}) {
    info += Text(block, base + key) + u";";
  }
  // A string the block lacked would show up here as "<missing>;" instead of ending the loop, so
  // one comparison covers all three.
  EXPECT_EQ(info, u"Application Info: Z410 test host;Z410 platform tests;1.0;");
}

TEST_F(VersionInfoTest, FilesWithoutAVersionBlockAnswerZeroWithTheReason) {
  FILE* text = plat::fopen("C:\\notes.txt", "wb");
  ASSERT_NE(text, nullptr);
  std::fputs("not a module", text);
  // Closing the file flushes the buffered text, so the calls below see the full contents.
  std::fclose(text);
  const std::u16string modules = plat::Current<plat::FileSystem>().ModuleDirectory();
  struct Case {
    std::u16string path;
    DWORD error;
  } cases[] = {
      {u"C:\\missing.dll", ERROR_FILE_NOT_FOUND},
      {u"C:\\notes.txt", ERROR_BAD_FORMAT},
      {modules + u"\\KZFAKE.DLL", ERROR_RESOURCE_DATA_NOT_FOUND},
      {modules + u"\\KZTSTRES.DLL", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"", ERROR_INVALID_PARAMETER},
  };
  // The codes follow how far the lookup gets: no file, a file that is no module, a module without
  // resource data, and resources without a version type. An empty path is refused as a bad
  // argument and not as a missing file.
  for (const Case& c : cases) {
    SetLastError(0);
    DWORD handle = 1;
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), &handle), 0u) << plat::ToUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << plat::ToUtf8(c.path);
    uint8_t buffer[64];
    // The error is cleared again so that the second call has to set the code itself and cannot
    // pass on the one left by the size call.
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(c.path.c_str(), 0, sizeof buffer, buffer));
    EXPECT_EQ(GetLastError(), c.error) << plat::ToUtf8(c.path);
  }
  EXPECT_EQ(GetFileVersionInfoSizeW(nullptr, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(VersionInfoTest, ABufferTooSmallIsRefusedAndLeftAsItWas) {
  const DWORD size = GetFileVersionInfoSizeW(modulePath_.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  // The 0xAA fill makes a partial write visible when the buffer is compared below.
  std::vector<uint8_t> buffer(size, 0xAA);
  SetLastError(0);
  // One byte short is already refused with nothing copied, so a caller cannot count on getting a
  // truncated block.
  EXPECT_FALSE(GetFileVersionInfoW(modulePath_.c_str(), 0, size - 1, buffer.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buffer, std::vector<uint8_t>(size, 0xAA));
  // Here the size is sufficient and only the buffer is null, which gives a different error from
  // the short buffer.
  EXPECT_FALSE(GetFileVersionInfoW(modulePath_.c_str(), 0, size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(VersionInfoTest, QueriesWithoutPlaceForTheAnswerFail) {
  const std::vector<uint8_t> block = Block(modulePath_);
  LPVOID value = nullptr;
  UINT length = 0;
  // Each call leaves out one argument and keeps the other three usable, so every pointer is shown
  // to be required.
  EXPECT_FALSE(VerQueryValueW(nullptr, u"\\", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), nullptr, &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", nullptr, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", &value, nullptr));
}

}  // namespace
