// The record a page's picture of a PostScript job carries: a PNG text chunk written byte for
// byte after the picture's header chunk, the pixels untouched, and read back only when it is
// whole, right and of its form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drvhost/PictureRecord.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/PngFile.h"
#include "platform/gdi/PngTextChunk.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace picturerecordtest {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A 3 x 2 picture of the project's writer, with a pixel of each colour.
Bytes Picture() {
  plat::GdiBitmap bitmap(3, 2, 32);
  bitmap.Set(0, 0, 0xFF0000);
  bitmap.Set(1, 1, 0x00FF00);
  const fs::path folder = ::test::FreshTestFolder("picture-record");
  std::string problem;
  EXPECT_TRUE(plat::PngFile::Save(bitmap, (folder / "p.png").string(), problem)) << problem;
  const std::string bytes = ::test::ReadHostFileText(folder / "p.png");
  fs::remove_all(folder);
  return Bytes(bytes.begin(), bytes.end());
}

constexpr size_t kAfterHeader = 33;

// The record of page 2 of k.ps: its length (22), type, keyword, zero byte, text and CRC-32.
const std::string kChunk = std::string("\x00\x00\x00\x16tEXtdrvhost\x00page 2 of k.ps\x72\x07\x4b\x94", 34);

TEST(PictureRecord, IsWrittenByteForByteAfterTheHeaderAndLeavesThePixels) {
  const Bytes plain = Picture();
  const std::optional<Bytes> marked = PictureRecord("k.ps", 2).Marked(plain);
  ASSERT_TRUE(marked.has_value());
  ASSERT_EQ(marked->size(), plain.size() + kChunk.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + kAfterHeader, marked->begin()));
  EXPECT_EQ(std::string(marked->begin() + kAfterHeader, marked->begin() + kAfterHeader + 34), kChunk);
  EXPECT_TRUE(std::equal(plain.begin() + kAfterHeader, plain.end(), marked->begin() + kAfterHeader + 34));

  std::string problem;
  const auto before = plat::PngFile::Read(plain, problem);
  const auto after = plat::PngFile::Read(*marked, problem);
  ASSERT_NE(after, nullptr) << problem;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(after->Get(x, y), before->Get(x, y)) << x << "," << y;
  }

  EXPECT_EQ(PictureRecord::Of(*marked), PictureRecord("k.ps", 2));
  // Found in the picture's first bytes alone, as a later job reads them.
  EXPECT_EQ(PictureRecord::Of(std::span(*marked).first(kAfterHeader + 34)), PictureRecord("k.ps", 2));
  EXPECT_EQ(PictureRecord::Of(*PictureRecord("a name with  spaces of x.ps", 2147483647).Marked(plain)),
            PictureRecord("a name with  spaces of x.ps", 2147483647));
  EXPECT_FALSE(PictureRecord("k.ps", 2).Marked(BytesOf("MINE")).has_value());
}

// Bytes that hold no record of this form: the record of none is read from them.
TEST(PictureRecord, IsNotReadFromBytesThatHoldNoneOfItsForm) {
  const Bytes plain = Picture();
  const auto chunk = [](const std::string& keyword, const std::string& text) {
    return plat::PngTextChunk::Chunk(keyword, text);
  };
  const auto with = [&](const Bytes& inserted, size_t at) {
    Bytes bytes = plain;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    return bytes;
  };
  Bytes wrongCrc = with(chunk("drvhost", "page 2 of k.ps"), kAfterHeader);
  wrongCrc[kAfterHeader + 33] ^= 1;
  const Bytes marked = with(chunk("drvhost", "page 2 of k.ps"), kAfterHeader);
  Bytes noSignature = marked;
  noSignature[1] = 'p';
  // The end chunk's place: the record after the picture's data counts for nothing.
  const size_t end = plain.size() - 12;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"a picture of an earlier build", plain},
      {"a user's text", Bytes{'M', 'I', 'N', 'E', '\n'}},
      {"nothing", Bytes{}},
      {"a CRC that is not the chunk's", wrongCrc},
      {"no PNG signature", noSignature},
      {"cut within the record", Bytes(marked.begin(), marked.begin() + kAfterHeader + 20)},
      {"after the data", with(chunk("drvhost", "page 2 of k.ps"), end)},
      {"another keyword", with(chunk("Software", "page 2 of k.ps"), kAfterHeader)},
      {"a page with a leading zero", with(chunk("drvhost", "page 02 of k.ps"), kAfterHeader)},
      {"page 0", with(chunk("drvhost", "page 0 of k.ps"), kAfterHeader)},
      {"a page beyond an int", with(chunk("drvhost", "page 2147483648 of k.ps"), kAfterHeader)},
      {"a signed page", with(chunk("drvhost", "page +2 of k.ps"), kAfterHeader)},
      {"no job", with(chunk("drvhost", "page 2 of "), kAfterHeader)},
      {"no \" of \"", with(chunk("drvhost", "page 2"), kAfterHeader)},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureRecord::Of(c.bytes), std::nullopt) << c.name;
}

}  // namespace
}  // namespace picturerecordtest
