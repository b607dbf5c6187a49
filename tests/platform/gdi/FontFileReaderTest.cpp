/*
 * Checks which paths FontFileReader opens and which byte ranges it reads. The fixture makes a
 * temporary folder with one ten-byte file in a subfolder and sets it as the font directory,
 * against which the tests' relative paths are resolved.
 */
#include "platform/gdi/FontFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/GdiControl.h"
#include "platform/gdi/GlyphRenderer.h"
#include "support/WorldTest.h"

namespace {

class FontFileReaderTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The random suffix keeps test runs at the same time out of each other's folder.
    directory_ = std::filesystem::temp_directory_path() /
                 ("z410-font-reader-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(directory_ / "sub");
    std::ofstream(directory_ / "sub" / "ten.bin", std::ios::binary) << "0123456789";
    plat::SetFontDirectory(directory_.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    WorldTest::TearDown();
  }
  std::filesystem::path directory_;
};

TEST_F(FontFileReaderTest, OnlyPathsInsideTheFontDirectoryOpen) {
  struct Case {
    const char* path;
    bool opens;
  };
  // The second path leads to the same existing file and is still refused, because of its "..".
  for (const Case c : {Case{"sub/ten.bin", true}, Case{"sub/../sub/ten.bin", false},
                       Case{"../sub/ten.bin", false}, Case{"/etc/hostname", false}, Case{"", false},
                       Case{"sub", false}, Case{"sub/missing", false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(plat::FontFileReader::Open(c.path) != nullptr, c.opens);
    // This holds for the path that opens too, as ten digits are not a font.
    EXPECT_EQ(plat::GlyphRenderer::Open(c.path, 0), nullptr) << "no font at all";
  }
}

TEST_F(FontFileReaderTest, AReadSucceedsOnlyWhenItsWholeRangeLiesInTheFile) {
  auto reader = plat::FontFileReader::Open("sub/ten.bin");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Size(), 10u);
  struct Case {
    uint64_t offset;
    size_t length;
    bool reads;
  };
  // 6 + 4 ends exactly at 10 and fits; 7 + 4 does not. UINT64_MAX + 2 wraps round to 1, so a check
  // on the plain sum would let it through.
  for (const Case c : {Case{0, 10, true}, Case{6, 4, true}, Case{7, 4, false}, Case{10, 0, true}, Case{11, 0, false},
                       Case{UINT64_MAX, 2, false}}) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
    // The filler differs from the file's digits, so a read that writes nothing is noticed.
    std::vector<uint8_t> bytes(c.length, 0xEE);
    EXPECT_EQ(reader->ReadAt(c.offset, bytes), c.reads);
    if (c.reads && c.length > 0) {
      EXPECT_EQ(bytes[0], '0' + c.offset);
    }
  }
}

}  // namespace
