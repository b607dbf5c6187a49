#include "ModelCompiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataFile.h"
#include "ModelDumper.h"
#include "ModelgenTestSupport.h"
#include "model/core/MPersistentObject.h"

namespace modelgen::test {
namespace {

using ModelCompilerTest = ModelgenTest;

// The small model's bytes and its dump are pinned: a change to a class's stored layout,
// to the builder or to the dump shows here first. Regenerate both with modelgen when the
// change is meant.
TEST_F(ModelCompilerTest, SmallModelMatchesItsGoldenBytesAndDump) {
  Diagnostics diagnostics;
  const Bytes bytes = ModelCompiler::Compile(GoldenDir() / "small.json", diagnostics);
  ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Text();
  EXPECT_EQ(bytes, ReadHostFile(GoldenDir() / "small.gpd"));

  std::string why;
  std::unique_ptr<MPersistentObject> model = DataFile::Restore(bytes, why);
  ASSERT_NE(model, nullptr) << why;
  const Bytes dump = ReadHostFile(GoldenDir() / "small.dump");
  EXPECT_EQ(ModelDumper::Dump(*model), std::string(dump.begin(), dump.end()));
}

// The frame of the file, written out by hand: the binary-file magic as a 4-byte long,
// then the root's class id (MPersistentComposite, 752) as a 16-bit number.
TEST_F(ModelCompilerTest, DataFileStartsWithTheMagicAndTheRootClassId) {
  Diagnostics diagnostics;
  const Bytes bytes = ModelCompiler::Compile(GoldenDir() / "small.json", diagnostics);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x88, 0x88, 0x00, 0x00, 0xF0, 0x02}));
}

TEST_F(ModelCompilerTest, CompilingTwiceGivesTheSameBytes) {
  Diagnostics first;
  Diagnostics second;
  const Bytes once = ModelCompiler::Compile(GoldenDir() / "small.json", first);
  const Bytes again = ModelCompiler::Compile(GoldenDir() / "small.json", second);
  ASSERT_FALSE(once.empty());
  EXPECT_EQ(once, again);
}

TEST_F(ModelCompilerTest, TrayTakesACopyOfItsMediumFromTheMediaPool) {
  Diagnostics diagnostics;
  const Bytes bytes = ModelCompiler::Compile(GoldenDir() / "small.json", diagnostics);
  std::string why;
  std::unique_ptr<MPersistentObject> model = DataFile::Restore(bytes, why);
  ASSERT_NE(model, nullptr) << why;
  const std::string dump = ModelDumper::Dump(*model);
  EXPECT_NE(dump.find("medium: GMedia 190 Media: \"Letter\" code 1"), std::string::npos) << dump;
}

TEST_F(ModelCompilerTest, DamagedDataFilesAreRefusedWithTheReason) {
  Diagnostics diagnostics;
  const Bytes good = ModelCompiler::Compile(GoldenDir() / "small.json", diagnostics);
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  Bytes badMagic = good;
  badMagic[0] = 0x77;
  Bytes unknownClass = good;
  unknownClass[4] = 0x34;  // class id 0x7E34: registered by nobody
  unknownClass[5] = 0x7E;
  const Case cases[] = {
      {"empty", {}, "damaged or empty"},
      {"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), ""},
      {"bad magic", badMagic, "binary-file magic"},
      {"unknown class", unknownClass, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_EQ(DataFile::Restore(c.bytes, why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// A part that is a list of nodes stands for its nodes wherever a list refers to it, beside
// the list's own nodes and as often as it is named.
TEST_F(ModelCompilerTest, AListPartStandsForItsNodesInTheList) {
  (void)Write("shared.json", R"({"parts": {
      "Pair": [{"class": "GValueAttribute", "id": "Copies", "value": 2},
               {"part": "Collation"}],
      "Collation": {"class": "GValueAttribute", "id": "Collate", "value": 1}}})");
  const auto file = Write("model.json", R"({"include": ["shared.json"], "root":
      {"class": "MPersistentComposite", "children": [
        {"class": "GAttributeComposite", "id": "JobState", "children": [
          {"class": "GValueAttribute", "id": "Duplex", "value": 0}, {"part": "Pair"}]},
        {"class": "GAttributeComposite", "id": "PageState", "children": [{"part": "Pair"}]}]}})");
  Diagnostics diagnostics;
  const Bytes bytes = ModelCompiler::Compile(file, diagnostics);
  ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Text();
  std::string why;
  std::unique_ptr<MPersistentObject> model = DataFile::Restore(bytes, why);
  ASSERT_NE(model, nullptr) << why;
  EXPECT_EQ(ModelDumper::Dump(*model),
            "MPersistentComposite 0\n"
            "  GAttributeComposite 246 JobState\n"
            "    GValueAttribute 253 Duplex: 0\n"
            "    GValueAttribute 291 Copies: 2\n"
            "    GValueAttribute 292 Collate: 1\n"
            "  GAttributeComposite 256 PageState\n"
            "    GValueAttribute 291 Copies: 2\n"
            "    GValueAttribute 292 Collate: 1\n");
}

}  // namespace
}  // namespace modelgen::test
