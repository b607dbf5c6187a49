// The catalogue of a folder of the installation medium: written byte for byte as its format
// says by the build's writer (cmake/WriteCatalogue.cmake), read back by drvhost's reader,
// and refused by the reader, naming the line, whenever one of its rules is broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DrvhostFixture.h"
#include "drvhost/FileArgument.h"
#include "drvhost/HostFailure.h"
#include "drvhost/MediumCatalogue.h"
#include "drvhost/Sha256.h"

namespace mediumcataloguetest {
namespace {

using namespace drvhosttest;

constexpr const char* kHeading = "# Z410 medium catalogue 1\n";
constexpr const char* kEmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The lines after the heading, closed by the end line of their own digest: a catalogue that
// breaks only the rule a case breaks.
std::string Closed(const std::string& lines, const std::string& heading = kHeading) {
  const std::string listed = heading + lines;
  return listed + "# end " + Sha256::Hex(Sha256::Of(BytesOf(listed))) + "\n";
}

class MediumCatalogueTest : public DrvhostProcessTest {};

// The writer lists every file of the folder by name in byte order (a link as the file it
// leads to), each with its SHA-256 as the common digest tools write it, under the heading,
// closed by the digest of the lines before the end; the reader takes it back whole.
TEST_F(MediumCatalogueTest, TheWriterWritesTheFormatByteForByteAndTheReaderReadsIt) {
  std::ofstream(work_ / "b.gpd", std::ios::binary) << "model\n";
  std::ofstream(work_ / "A.DLL", std::ios::binary).flush();
  fs::create_symlink("A.DLL", work_ / "L.DLL");
  ASSERT_TRUE(WriteCatalogue(work_));

  const std::string written = ReadAll(work_ / "CATALOGUE.SHA256");
  EXPECT_EQ(written,
            "# Z410 medium catalogue 1\n"
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  A.DLL\n"
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  L.DLL\n"
            "98ad61a25e3683b6adf2474b01bbe1c27de6aad2ce3a80ff4140fe473c14e691  b.gpd\n"
            "# end b174d962e4b062982ea03b886f0308422cf83010513ef3131e29fba4547f74a0\n");
  const MediumCatalogue catalogue = MediumCatalogue::Read(work_ / "CATALOGUE.SHA256");
  ASSERT_EQ(catalogue.Entries().size(), 3u);
  EXPECT_EQ(catalogue.Entries()[2].name, "b.gpd");
  EXPECT_EQ(Sha256::Hex(catalogue.Entries()[2].digest), "98ad61a25e3683b6adf2474b01bbe1c27de6aad2ce3a80ff4140fe473c14e691");
  EXPECT_NO_THROW(catalogue.RequireListed(work_ / "L.DLL", [&] {
    return FileArgument::CopyWithDigest((work_ / "L.DLL").string(), FileArgument::Input::Module, work_ / "copy");
  }));
  EXPECT_EQ(ReadAll(work_ / "copy"), "");
  fs::remove(work_ / "copy");

  // Written again over the old one: the same bytes, and no temporary left beside.
  ASSERT_TRUE(WriteCatalogue(work_));
  EXPECT_EQ(ReadAll(work_ / "CATALOGUE.SHA256"), written);
  EXPECT_FALSE(fs::exists(work_ / "CATALOGUE.SHA256.new"));
}

// A relative folder is taken from the current directory, as the shell means it: the
// catalogue lists the folder's files, byte for byte the one written from its absolute path.
TEST_F(MediumCatalogueTest, TheWriterTakesARelativeFolderFromTheCurrentDirectory) {
  const fs::path folder = work_ / "psm";
  fs::create_directories(folder);
  fs::create_directories(work_ / "elsewhere");
  std::ofstream(folder / "A.DLL", std::ios::binary) << "module\n";
  std::ofstream(folder / "z410.gpd", std::ios::binary) << "model\n";
  ASSERT_TRUE(WriteCatalogue(folder));
  const std::string absolute = ReadAll(folder / "CATALOGUE.SHA256");
  ASSERT_EQ(MediumCatalogue::Read(folder / "CATALOGUE.SHA256").Entries().size(), 2u);
  for (const auto& [relative, from] : {std::pair("psm", work_), std::pair("../psm", work_ / "elsewhere"),
                                       std::pair("./psm/", work_)}) {
    fs::remove(folder / "CATALOGUE.SHA256");
    ASSERT_TRUE(WriteCatalogue(relative, from)) << relative;
    EXPECT_EQ(ReadAll(folder / "CATALOGUE.SHA256"), absolute) << relative;
  }
}

// A file whose name the format cannot hold stops the writer, which leaves the catalogue it
// wrote before as it was.
TEST_F(MediumCatalogueTest, TheWriterRefusesANameTheFormatCannotHoldAndKeepsTheOldCatalogue) {
  std::ofstream(work_ / "z410.gpd") << "model";
  ASSERT_TRUE(WriteCatalogue(work_));
  const std::string before = ReadAll(work_ / "CATALOGUE.SHA256");
  for (const char* name : {"with space.gpd", "comma,.gpd"}) {
    std::ofstream(work_ / name) << "model";
    EXPECT_FALSE(WriteCatalogue(work_)) << name;
    EXPECT_EQ(ReadAll(work_ / "CATALOGUE.SHA256"), before) << name;
    fs::remove(work_ / name);
  }
}

// The build wrote a catalogue beside the modules and the models it made, listing each of
// them with the digest of its bytes.
TEST_F(MediumCatalogueTest, TheBuildCataloguesEveryFileOfTheMediumItMade) {
  for (const fs::path& folder : {fs::path(::test::MediumDir()), fs::path(::test::ModelDir()), fs::path(::test::TestModelDir())}) {
    const MediumCatalogue catalogue = MediumCatalogue::Read(folder / "CATALOGUE.SHA256");
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() == "CATALOGUE.SHA256") continue;
      ++files;
      const FileArgument::Input kind =
          entry.path().extension() == ".gpd" ? FileArgument::Input::DriverDataFile : FileArgument::Input::Module;
      const fs::path copy = work_ / ("copy-" + std::to_string(files));
      EXPECT_NO_THROW(catalogue.RequireListed(
          entry.path(), [&] { return FileArgument::CopyWithDigest(entry.path().string(), kind, copy); }))
          << entry.path();
      EXPECT_TRUE(ReadAll(copy) == ReadAll(entry.path())) << entry.path();
      fs::remove(copy);
    }
    EXPECT_EQ(catalogue.Entries().size(), files) << folder;
  }
}

// Each rule the reader holds a catalogue to, broken alone: the refusal names the catalogue
// and the line that breaks it.
TEST(MediumCatalogueReaderTest, ACatalogueThatBreaksARuleIsRefusedNamingTheLine) {
  const std::string entry = std::string(kEmptyDigest) + "  Z410UI.DLL\n";
  const std::string good = Closed(entry);
  std::string upper = kEmptyDigest;
  upper[0] = 'E';
  const struct {
    std::string name;
    std::string bytes;
    int line;
    std::string why;
  } cases[] = {
      {"empty", "", 1, "ends before its end line"},
      {"another heading", Closed(entry, "# Z410 medium catalogue 2\n"), 1, "is not the heading"},
      {"lines ended by CR LF", Closed(std::string(kEmptyDigest) + "  Z410UI.DLL\r\n", "# Z410 medium catalogue 1\r\n"), 1,
       "is not the heading"},
      {"no end line", kHeading + entry, 3, "ends before its end line"},
      {"last line without its end", good.substr(0, good.size() - 1), 3, "has no line end"},
      {"end of other lines", Closed(entry).replace(good.size() - 65, 1, good[good.size() - 65] == '0' ? "1" : "0"), 3,
       "is not that of the lines before it"},
      {"bytes after the end", good + "\n", 4, "bytes follow the end line"},
      {"end without a digest", kHeading + entry + "# end \n", 3, "is not the end line"},
      {"upper-case digest", Closed(upper + "  Z410UI.DLL\n"), 2, "is not a file's SHA-256"},
      {"short digest", Closed(std::string(kEmptyDigest).substr(2) + "  Z410UI.DLL\n"), 2, "is not a file's SHA-256"},
      {"one space", Closed(std::string(kEmptyDigest) + " Z410UI.DLL\n"), 2, "is not a file's SHA-256"},
      {"no name", Closed(std::string(kEmptyDigest) + "  \n"), 2, "the name \"\""},
      {"name with a space", Closed(std::string(kEmptyDigest) + "  Z410 UI.DLL\n"), 2, "the name"},
      {"name with a folder", Closed(std::string(kEmptyDigest) + "  ../Z410UI.DLL\n"), 2, "the name"},
      {"name too long", Closed(std::string(kEmptyDigest) + "  " + std::string(256, 'n') + "\n"), 2, "the name"},
      {"name twice", Closed(entry + std::string(kEmptyDigest) + "  z410ui.dll\n"), 3, "lists z410ui.dll a second time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)MediumCatalogue::Parse(BytesOf(c.bytes), "medium/CATALOGUE.SHA256");
      ADD_FAILURE() << "read";
    } catch (const HostFailure& failure) {
      EXPECT_EQ(failure.Where(), "medium/CATALOGUE.SHA256");
      EXPECT_NE(failure.Why().find("the catalogue is damaged at line " + std::to_string(c.line) + ": "),
                std::string::npos)
          << failure.Why();
      EXPECT_NE(failure.Why().find(c.why), std::string::npos) << failure.Why();
    }
  }
  const MediumCatalogue read = MediumCatalogue::Parse(BytesOf(good), "medium/CATALOGUE.SHA256");
  ASSERT_NE(read.Find("z410ui.DLL"), nullptr) << "letter case is ignored";
  EXPECT_EQ(read.Find("Z410UI.DL"), nullptr);
}

}  // namespace
}  // namespace mediumcataloguetest
