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


// A pool's "turns" append a turned copy of every listed medium, turn by turn in the order
// listed: a quarter turn swaps size, origin and extent, a half turn keeps them; the listed
// media keep their places, the selection and a tray's medium stay the upright ones. The
// copies are stored exactly as media written out by hand are.
TEST_F(ModelCompilerTest, APoolsTurnsAddATurnedCopyOfEveryListedMedium) {
  const std::string listed =
      R"({"class": "GMedia", "id": "Media", "name": "Letter", "code": 1, "size": [5100, 6600],
          "origin": [100, 150], "extent": [4900, 6300]},
         {"class": "GMedia", "id": "Media", "name": "A4", "code": 26, "size": [4960, 7014],
          "origin": [120, 100], "extent": [4760, 6814], "rotation": 90, "mediaType": "Plain"})";
  auto model = [&](const std::string& pool) {
    return R"({"root": {"class": "MPersistentComposite", "children": [)" + pool +
           R"(, {"class": "GTray", "id": "Tray", "name": "Tray 1", "number": 1, "medium": 1}]}})";
  };
  const auto turned = Write("turned.json", model(R"({"class": "GMediaPool", "id": "MediaPool", "selected": 1,
      "turns": [180, 90], "children": [)" + listed + "]}"));
  const auto byHand = Write("byhand.json", model(R"({"class": "GMediaPool", "id": "MediaPool", "selected": 1,
      "children": [)" + listed + R"(,
         {"class": "GMedia", "id": "Media", "name": "Letter", "code": 1, "size": [5100, 6600],
          "origin": [100, 150], "extent": [4900, 6300], "rotation": 180},
         {"class": "GMedia", "id": "Media", "name": "A4", "code": 26, "size": [4960, 7014],
          "origin": [120, 100], "extent": [4760, 6814], "rotation": 270, "mediaType": "Plain"},
         {"class": "GMedia", "id": "Media", "name": "Letter", "code": 1, "size": [6600, 5100],
          "origin": [150, 100], "extent": [6300, 4900], "rotation": 90},
         {"class": "GMedia", "id": "Media", "name": "A4", "code": 26, "size": [7014, 4960],
          "origin": [100, 120], "extent": [6814, 4760], "rotation": 180, "mediaType": "Plain"}]})"));
  Diagnostics diagnostics;
  const Bytes bytes = ModelCompiler::Compile(turned, diagnostics);
  ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Text();
  EXPECT_EQ(bytes, ModelCompiler::Compile(byHand, diagnostics));
  ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Text();

  std::string why;
  std::unique_ptr<MPersistentObject> restored = DataFile::Restore(bytes, why);
  ASSERT_NE(restored, nullptr) << why;
  EXPECT_EQ(ModelDumper::Dump(*restored),
            "MPersistentComposite 0\n"
            "  GMediaPool 189 MediaPool: selected 1\n"
            "    GMedia 190 Media: \"Letter\" code 1 size 5100x6600 origin 100,150 extent 4900x6300 rotation 0 "
            "resolution 600x600 aux 0 \"\" type \"\"\n"
            "    GMedia 190 Media: \"A4\" code 26 size 4960x7014 origin 120,100 extent 4760x6814 rotation 90 "
            "resolution 600x600 aux 0 \"\" type \"Plain\"\n"
            "    GMedia 190 Media: \"Letter\" code 1 size 5100x6600 origin 100,150 extent 4900x6300 rotation 180 "
            "resolution 600x600 aux 0 \"\" type \"\"\n"
            "    GMedia 190 Media: \"A4\" code 26 size 4960x7014 origin 120,100 extent 4760x6814 rotation 270 "
            "resolution 600x600 aux 0 \"\" type \"Plain\"\n"
            "    GMedia 190 Media: \"Letter\" code 1 size 6600x5100 origin 150,100 extent 6300x4900 rotation 90 "
            "resolution 600x600 aux 0 \"\" type \"\"\n"
            "    GMedia 190 Media: \"A4\" code 26 size 7014x4960 origin 100,120 extent 6814x4760 rotation 180 "
            "resolution 600x600 aux 0 \"\" type \"Plain\"\n"
            "  GTray 82 Tray: \"Tray 1\" number 1 capacity 0 level 0 values 0,0\n"
            "    medium: GMedia 190 Media: \"Letter\" code 1 size 5100x6600 origin 100,150 extent 4900x6300 "
            "rotation 0 resolution 600x600 aux 0 \"\" type \"\"\n");
}

}  // namespace
}  // namespace modelgen::test
