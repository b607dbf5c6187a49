/*
 * Prepares a driver object, its module directory and a font folder for the DIMM tests, and lets
 * them write, read and list files there. SetUp must run first, as it fills the driver and
 * directory the other helpers rely on. File bytes go through FontFileBytes and set lookups through
 * GFontSetFiles, so results can be checked without asking a GFontDIMMFile.
 */
#include "ui/controls/fontdimms/FontDIMMFixture.h"

#include <gtest/gtest.h>

#include "driver/GFontSetFiles.h"
#include "platform/files/Files.h"
#include "platform/system/MessageBox.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {

void FontDIMMTest::SetUp() {
  // The base goes first, because the lines below use its factory_ and MakeDriver.
  UIDriverTest::SetUp();
  driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  OLWString directory;
  factory_->GetModuleDirectory(directory);
  moduleDirectory_.assign(directory.Data(), directory.Length());
  ASSERT_NE(CreateDirectoryW(kFontFolder, nullptr), FALSE);
  // Without the font converter library the first PFM converted tells the user so, once.
  plat::MessageBoxLog::SetUnscriptedHandler([](const plat::MessageBoxRecord& box) {
    // The comparison is exact, so a box with further button or icon bits fails.
    EXPECT_EQ(box.type, MB_ICONERROR);
    return IDOK;
  });
}

std::u16string FontDIMMTest::WriteFontFile(const std::u16string& name, const std::vector<uint8_t>& bytes) {
  const std::u16string path = std::u16string(kFontFolder) + u"\\" + name;
  EXPECT_TRUE(fontdimms::FontFileBytes::Replace(path, bytes));
  return path;
}

std::u16string FontDIMMTest::WriteModuleFile(const std::u16string& name, const std::vector<uint8_t>& bytes) {
  const std::u16string path = moduleDirectory_ + u"\\" + name;
  EXPECT_TRUE(fontdimms::FontFileBytes::Replace(path, bytes));
  return path;
}

std::vector<uint8_t> FontDIMMTest::ReadFile(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(fontdimms::FontFileBytes::Read(path, 1u << 24, bytes));
  return bytes;
}

bool FontDIMMTest::Exists(const std::u16string& path) { return fontdimms::FontFileBytes::Exists(path); }

std::vector<std::u16string> FontDIMMTest::ModuleFiles(const std::u16string& pattern) const {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((moduleDirectory_ + u"\\" + pattern).c_str(), &found);
  // No match ends here with an empty list, which tests for absent files rely on.
  if (search == INVALID_HANDLE_VALUE) return names;
  // The first search call has already filled in a match, so it is stored before asking for the
  // next.
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found) != FALSE);
  (void)FindClose(search);
  return names;
}

std::u16string FontDIMMTest::SetFile(int set) const {
  const OLWString path = GFontSetFiles::GetFontSetFile(*driver_, set);
  return std::u16string(path.Data(), path.Length());
}

uint32_t FontDIMMTest::SetState(int set) const { return GFontSetFiles::GetFontSetState(*driver_, set); }

}  // namespace winnt40test
