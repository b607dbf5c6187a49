// Sample jobs on a printer whose model carries the PCL 5 writer, read back whole by the
// independent PCL 5 reader: the PJL lines around one stream, every page, and the soft
// fonts downloaded once with the glyphs FreeType gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FreeTypeGlyphs.h"
#include "PrintSideFixture.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

namespace printsidetest {
namespace pcl5job {

class Pcl5JobTest : public PrintSideTest {
 protected:
  pcl5test::Parsed PrintPcl5(int32_t pages) {
    const std::string path = OutputPath("sample.pcl");
    const printside::SampleOutcome outcome = Print(InstallPrinter("z410pcl5"), pages, path);
    EXPECT_TRUE(outcome.printed) << outcome.error;
    EXPECT_EQ(outcome.writer, "PCL 5");
    const std::string job = ReadHostFile(path);
    EXPECT_EQ(outcome.bytes, job.size());
    return pcl5test::Parse(job);
  }
};

size_t CountOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

TEST_F(Pcl5JobTest, TheJobIsOneStreamOfEveryPageBetweenItsPJLLines) {
  const pcl5test::Parsed parsed = PrintPcl5(3);
  ASSERT_TRUE(parsed.ok()) << pcl5test::Dump(parsed);
  EXPECT_EQ(parsed.endLanguage, pcl5test::Language::kPcl);
  const std::vector<std::string> names = parsed.Names();
  const auto reset = std::find(names.begin(), names.end(), "ESC E");
  ASSERT_NE(reset, names.end());
  EXPECT_GT(std::count(names.begin(), reset, "PJL"), 0) << "the PJL header comes before the job's reset";
  // The header's last line names the stream's language.
  const auto lastHeaderLine = std::find(std::make_reverse_iterator(reset), names.rend(), "PJL");
  ASSERT_NE(lastHeaderLine, names.rend());
  const pcl5test::Command& language = parsed.commands[static_cast<size_t>(names.rend() - lastHeaderLine - 1)];
  EXPECT_EQ(std::string(language.data.begin(), language.data.end()), "@PJL ENTER LANGUAGE=PCL");
  const auto lastPage = std::find(names.rbegin(), names.rend(), "FF");
  ASSERT_NE(lastPage, names.rend());
  EXPECT_GT(std::count(names.rbegin(), lastPage, "PJL"), 0) << "the end of job follows the last page";
  EXPECT_EQ(CountOf(names, "FF"), 3u);
  // Each page's image, and the vector language entered as often as it is left.
  EXPECT_EQ(CountOf(names, "ESC*rC"), 3u);
  EXPECT_EQ(CountOf(names, "ESC%B"), CountOf(names, "ESC%A"));
  EXPECT_GE(CountOf(names, "ESC%B"), 3u);
}

TEST_F(Pcl5JobTest, EachSoftFontIsDownloadedOnceWithTheGlyphsFreeTypeGivesItsCharacters) {
  const pcl5test::Parsed parsed = PrintPcl5(2);
  ASSERT_TRUE(parsed.ok()) << pcl5test::Dump(parsed);
  const FreeTypeGlyphs sans(kSansFile);
  const FreeTypeGlyphs serif(kSerifFile);
  ASSERT_TRUE(sans.ok() && serif.ok());

  int font = -1;
  uint32_t code = 0;
  std::map<int, int> headers;
  std::map<int, std::map<uint32_t, uint16_t>> glyphs;  // by font, the glyph of each code
  for (const pcl5test::Command& command : parsed.commands) {
    if (command.name == "ESC*cD") font = static_cast<int>(command.Number());
    if (command.name == "ESC)sW") ++headers[font];
    if (command.name == "ESC*cE") code = static_cast<uint32_t>(command.Number());
    if (command.name != "ESC(sW") continue;
    ASSERT_GE(command.data.size(), 8u);
    const auto glyph = static_cast<uint16_t>(command.data[6] << 8 | command.data[7]);
    EXPECT_TRUE(glyphs[font].emplace(code, glyph).second) << "font " << font << " code " << code << " twice";
  }
  ASSERT_EQ(headers.size(), 2u) << "one soft font per face";
  // The body's face is the one with the body's letters ("quick"), the other the title's.
  std::set<int> faces;
  for (const auto& [id, count] : headers) {
    EXPECT_EQ(count, 1) << "font " << id;
    const bool body = glyphs[id].contains(u'q');
    EXPECT_NE(body, glyphs[id].contains(u'S')) << "font " << id;
    faces.insert(body ? 1 : 0);
    const FreeTypeGlyphs& file = body ? serif : sans;
    for (const auto& [character, glyph] : glyphs[id]) {
      if (character >= 0xFFFF) continue;  // the default glyph
      EXPECT_EQ(glyph, file.GlyphOf(character)) << "font " << id << " code " << character;
    }
  }
  EXPECT_EQ(faces.size(), 2u);
}

}  // namespace pcl5job
}  // namespace printsidetest
