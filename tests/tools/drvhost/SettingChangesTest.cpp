// The settings drvhost names as changed between two settings trees of a DEVMODE's
// private part, each as the driver module describes it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "drvhost/SettingChanges.h"

namespace {

Report::Value Lines(std::initializer_list<std::string> lines) {
  Report::Value tree = Report::Value::array();
  for (const std::string& line : lines) tree.push_back(line);
  return tree;
}

// The Z410's document settings in brief: a list of unnamed strings, one name under two
// parents, a string value holding the separator.
Report::Value Tree(const char* watermark, const char* secondMediaType, const char* pageInputBin) {
  return Lines({
      "GAttributeComposite 360 DocumentSettings",
      "  GAttributeComposite 364 DocumentOptions",
      "    GValueAttribute 258 InputBin: 19",
      "    GAttributeComposite 379 SelectedWatermark",
      "      GStringAttribute 383 SelectedWatermarkName: " + std::string(watermark),
      "  GAttributeComposite 701 MediaTypeList",
      "    GStringAttribute 0: \"Plain\"",
      "    GStringAttribute 0: " + std::string(secondMediaType),
      "  GState 363 PageSettings",
      "    GValueAttribute 258 InputBin: " + std::string(pageInputBin),
  });
}

TEST(SettingChanges, NamesEachChangedSettingByItsPathWithBothValues) {
  const Report::Value before = Tree("\"\"", "\"Bond\"", "19");
  const struct {
    const char* name;
    Report::Value after;
    Report::Value changes;
  } cases[] = {
      {"the same tree", before, Report::Value::object()},
      {"a value deep in the tree", Tree("\"QUARTERLY\"", "\"Bond\"", "19"),
       {{"DocumentSettings/DocumentOptions/SelectedWatermark/SelectedWatermarkName", "\"\" -> \"QUARTERLY\""}}},
      {"a value holding the separator", Tree("\"a: b\"", "\"Bond\"", "19"),
       {{"DocumentSettings/DocumentOptions/SelectedWatermark/SelectedWatermarkName", "\"\" -> \"a: b\""}}},
      {"the second of unnamed siblings", Tree("\"\"", "\"Labels\"", "19"),
       {{"DocumentSettings/MediaTypeList/GStringAttribute 0 #2", "\"Bond\" -> \"Labels\""}}},
      {"one name under another parent", Tree("\"\"", "\"Bond\"", "20"),
       {{"DocumentSettings/PageSettings/InputBin", "19 -> 20"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingChanges::Between(before, c.after), c.changes) << c.name;
}

// A setting only one tree holds reads "(none)" on the other side; an object that shows no
// value reads as its class. The tree after comes first, then what only the tree before held.
TEST(SettingChanges, NamesSettingsOnlyOneTreeHolds) {
  const Report::Value before = Lines({"GAttributeComposite 360 DocumentSettings", "  GValueAttribute 291 Copies: 1",
                                      "  GValueAttribute 292 Collate: 1"});
  const Report::Value after = Lines({"GAttributeComposite 360 DocumentSettings", "  GEnumAttribute 276 CustomMediaSizes",
                                     "    GValueAttribute 0: 5", "  GValueAttribute 292 Collate: 0"});
  const Report::Value expected = {{"DocumentSettings/CustomMediaSizes", "(none) -> GEnumAttribute"},
                                  {"DocumentSettings/CustomMediaSizes/GValueAttribute 0", "(none) -> 5"},
                                  {"DocumentSettings/Collate", "1 -> 0"},
                                  {"DocumentSettings/Copies", "1 -> (none)"}};
  EXPECT_EQ(SettingChanges::Between(before, after), expected);
  // A private part that is not the driver's describes no tree.
  EXPECT_EQ(SettingChanges::Between(Report::Value::array(), Lines({"GValueAttribute 291 Copies: 1"})),
            Report::Value({{"Copies", "(none) -> 1"}}));
}

// Lines the module would not write are read without a fault: a line deeper than one level
// below the one before is taken as its child, blank lines are skipped.
TEST(SettingChanges, ReadsMisshapenTreesWithoutFault) {
  const Report::Value before = Lines({"GAttributeComposite 360 DocumentSettings", "", "      GValueAttribute 291 Copies: 1",
                                      "GStringAttribute", "  X"});
  const Report::Value after = Lines({"GAttributeComposite 360 DocumentSettings", "      GValueAttribute 291 Copies: 2",
                                     "GStringAttribute", "  X"});
  EXPECT_EQ(SettingChanges::Between(before, after), Report::Value({{"DocumentSettings/Copies", "1 -> 2"}}));
}

}  // namespace
