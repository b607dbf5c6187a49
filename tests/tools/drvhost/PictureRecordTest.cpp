// The record a page's picture of a PostScript job carries: a PNG text chunk written byte for
// byte after the picture's header chunk, the pixels untouched, and read back only when it is
// whole, right and of its form, which names the job by its path (the form of earlier builds,
// a file name alone, is not read).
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

// The record of page 2 of /w/k.ps: its length (25), type, keyword, zero byte, text and CRC-32.
const std::string kChunk = std::string("\x00\x00\x00\x19tEXtdrvhost\x00page 2 of /w/k.ps\xe8\x79\xd7\x84", 37);

TEST(PictureRecord, IsWrittenByteForByteAfterTheHeaderAndLeavesThePixels) {
  const Bytes plain = Picture();
  const std::optional<Bytes> marked = PictureRecord("/w/k.ps", 2).Marked(plain);
  ASSERT_TRUE(marked.has_value());
  ASSERT_EQ(marked->size(), plain.size() + kChunk.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + kAfterHeader, marked->begin()));
  EXPECT_EQ(std::string(marked->begin() + kAfterHeader, marked->begin() + kAfterHeader + kChunk.size()), kChunk);
  EXPECT_TRUE(std::equal(plain.begin() + kAfterHeader, plain.end(), marked->begin() + kAfterHeader + kChunk.size()));

  std::string problem;
  const auto before = plat::PngFile::Read(plain, problem);
  const auto after = plat::PngFile::Read(*marked, problem);
  ASSERT_NE(after, nullptr) << problem;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(after->Get(x, y), before->Get(x, y)) << x << "," << y;
  }

  EXPECT_EQ(PictureRecord::Of(*marked), PictureRecord("/w/k.ps", 2));
  // Found in the picture's first bytes alone, as a later job reads them.
  EXPECT_EQ(PictureRecord::Of(std::span(*marked).first(kAfterHeader + kChunk.size())), PictureRecord("/w/k.ps", 2));
  for (const PictureRecord& record : {
           PictureRecord("/a folder of mine/a name with  spaces of x.ps", 2147483647),
           PictureRecord("/\xff/j\xff.ps", 1),
           // The longest path a folder's links resolve to, and the longest name: still in the
           // first bytes a later job reads.
           PictureRecord(std::string(4095, '/') + "/" + std::string(255, 'k'), 2147483647),
       }) {
    const std::optional<Bytes> written = record.Marked(plain);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(PictureRecord::Of(std::span(*written).first(std::min(written->size(), PictureRecord::kHeadBytes))),
              record)
        << record.Text().size();
  }
  EXPECT_FALSE(PictureRecord("/w/k.ps", 2).Marked(BytesOf("MINE")).has_value());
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
  Bytes wrongCrc = with(chunk("drvhost", "page 2 of /w/k.ps"), kAfterHeader);
  wrongCrc[kAfterHeader + kChunk.size() - 1] ^= 1;
  const Bytes marked = with(chunk("drvhost", "page 2 of /w/k.ps"), kAfterHeader);
  Bytes noSignature = marked;
  noSignature[1] = 'p';
  // The end chunk's place: the record after the picture's data counts for nothing.
  const size_t end = plain.size() - 12;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"a picture of a build before records", plain},
      {"the record of an earlier build, naming the job file alone", with(chunk("drvhost", "page 2 of k.ps"), kAfterHeader)},
      {"a relative path", with(chunk("drvhost", "page 2 of w/k.ps"), kAfterHeader)},
      {"a user's text", Bytes{'M', 'I', 'N', 'E', '\n'}},
      {"nothing", Bytes{}},
      {"a CRC that is not the chunk's", wrongCrc},
      {"no PNG signature", noSignature},
      {"cut within the record", Bytes(marked.begin(), marked.begin() + kAfterHeader + 20)},
      {"after the data", with(chunk("drvhost", "page 2 of /w/k.ps"), end)},
      {"another keyword", with(chunk("Software", "page 2 of /w/k.ps"), kAfterHeader)},
      {"a page with a leading zero", with(chunk("drvhost", "page 02 of /w/k.ps"), kAfterHeader)},
      {"page 0", with(chunk("drvhost", "page 0 of /w/k.ps"), kAfterHeader)},
      {"a page beyond an int", with(chunk("drvhost", "page 2147483648 of /w/k.ps"), kAfterHeader)},
      {"a signed page", with(chunk("drvhost", "page +2 of /w/k.ps"), kAfterHeader)},
      {"no job", with(chunk("drvhost", "page 2 of "), kAfterHeader)},
      {"no \" of \"", with(chunk("drvhost", "page 2"), kAfterHeader)},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureRecord::Of(c.bytes), std::nullopt) << c.name;
}

}  // namespace
}  // namespace picturerecordtest
