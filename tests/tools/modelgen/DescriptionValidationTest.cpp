/*
 * Feeds broken model descriptions to ModelCompiler::Compile and checks that each gives no bytes
 * and a report of where and why it was refused. The descriptions are built as JSON text from raw
 * strings, written to a file by the fixture's Write, and compiled from the path that Write
 * returns. Every compile gets a Diagnostics of its own, so the texts and counts read afterwards
 * belong to one description. The large table looks only for parts of the report and so tolerates
 * further problems beside the expected one, while the later tests pin the whole text or the number
 * of entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "Diagnostics.h"
#include "ModelCompiler.h"
#include "ModelgenTestSupport.h"

namespace modelgen::test {
namespace {

using DescriptionValidationTest = ModelgenTest;

// A media pool with Letter (code 1) for the cases that need one.
const std::string kPool =
    R"({"class": "GMediaPool", "id": "MediaPool", "children": [
         {"class": "GMedia", "id": "Media", "name": "Letter", "code": 1, "size": [5100, 6600],
          "origin": [100, 100], "extent": [4900, 6400]}]})";

// Splices the text unparsed between the brackets of the root's list, so it may hold several nodes
// parted by commas, or faulty ones. The first node given is reported as /root/children/0, the next
// as /root/children/1. The result must begin with the object's opening brace, because the test of
// too many nodes cuts off exactly one character to merge it with its parts.
std::string RootWith(const std::string& children) {
  return R"({"root": {"class": "MPersistentComposite", "children": [)" + children + "]}}";
}

// A model of one pool with the turns given (a JSON value) over Letter and the media given.
std::string PoolTurned(const std::string& turns, const std::string& media = "") {
  // The turns go in as raw JSON so that a case can pass something other than a list, such as a
  // bare 90. Letter is already in the list, so further media must bring their own leading comma.
  // The pool is the root's only child, which puts its turns at /root/children/0/turns.
  return RootWith(R"({"class": "GMediaPool", "id": "MediaPool", "turns": )" + turns + R"(, "children": [
      {"class": "GMedia", "id": "Media", "name": "Letter", "code": 1, "size": [5100, 6600],
       "origin": [100, 100], "extent": [4900, 6400]})" + media + "]}");
}

// One row of the table. The description is an owned string because many rows join theirs at run
// time, and the message is one because a row may build it, as the row with the 1000-character
// value does.
struct Case {
  const char* what;
  std::string description;
  const char* path;     // the JSON pointer reported
  std::string message;  // a part of the message
};

// Each bad description is refused with the file, the JSON path and what is wrong, and
// nothing is written.
TEST_F(DescriptionValidationTest, BadDescriptionsAreReportedWithFilePathAndReason) {
  // Each path follows from where the faulty node stands: kPool is child 0 in the tray's row, so
  // the tray is child 1. Problems of a whole list are reported at the list (a duplicate id), those
  // of one element at that element (the second use of a pdl id). The numbers are chosen to break
  // one rule: an origin of 10 and an extent of 95 reach 105 on a medium 100 wide, while 10 and 50
  // still fit its height. Letter, 5100x6600, turned by 90 becomes 6600x5100 with extent 6400x4900,
  // which is just the medium added by hand.
  const Case cases[] = {
      {"not JSON", "{\"root\": ", "/", "not valid JSON"},
      {"no root", R"({"description": "x"})", "/", "no \"root\""},
      {"unknown top member", R"({"root": {"class": "MPersistentComposite"}, "rooot": 1})", "/rooot",
       "unknown member"},
      {"unknown attribute name", RootWith(R"({"class": "GValueAttribute", "id": "DuplexUnitInstaled", "value": 1})"),
       "/root/children/0/id", "unknown attribute name \"DuplexUnitInstaled\""},
      {"unknown class", RootWith(R"({"class": "GNoSuchClass"})"), "/root/children/0/class", "unknown class"},
      {"class without a builder", RootWith(R"({"class": "GFillMode"})"), "/root/children/0/class",
       "cannot be described"},
      {"misspelt member", RootWith(R"({"class": "GValueAttribute", "id": "Copies", "vlaue": 1})"),
       "/root/children/0/vlaue", "unknown member"},
      {"a list nested too deeply to walk where a node stands",
       R"({"root": )" + std::string(100000, '[') + std::string(100000, ']') + "}", "/root",
       "expected a node (a JSON object), found a list"},
      {"a long string where an integer stands",
       RootWith(R"({"class": "GValueAttribute", "id": "Copies", "value": ")" + std::string(1000, 'x') + R"("})"),
       "/root/children/0/value", "expected an integer, found \"" + std::string(40, 'x') + "\"..."},
      {"value out of range", RootWith(R"({"class": "GValueAttribute", "id": "Copies", "value": 40000})"),
       "/root/children/0/value", "out of range -32768..32767"},
      {"value of the wrong type", RootWith(R"({"class": "GValueAttribute", "id": "Copies", "value": "1"})"),
       "/root/children/0/value", "expected an integer"},
      {"range value outside its range",
       RootWith(R"({"class": "GRangeAttribute", "id": "Copies", "min": 1, "max": 99, "value": 100})"),
       "/root/children/0/value", "out of range 1..99"},
      {"tray naming a missing medium",
       RootWith(kPool + R"(, {"class": "GTray", "id": "Tray", "name": "Tray 1", "number": 1, "medium": 26})"),
       "/root/children/1/medium", "medium code 26"},
      {"duplicate id among siblings",
       RootWith(R"({"class": "GValueAttribute", "id": "Copies", "value": 1},
                   {"class": "GValueAttribute", "id": "Copies", "value": 2})"),
       "/root/children", "duplicate id Copies"},
      {"duplicate pdl id in a mapping list",
       RootWith(R"({"class": "GResourceMappingList", "id": "DriverSideData", "children": [
                     {"class": "GResourceMapping", "os": 1, "pdl": 1},
                     {"class": "GResourceMapping", "os": 2, "pdl": 1}]})"),
       "/root/children/0/children/1", "duplicate pdl id 1"},
      {"printable area outside the medium",
       RootWith(R"({"class": "GMedia", "id": "Media", "name": "A4", "code": 26, "size": [100, 100],
                    "origin": [10, 10], "extent": [95, 50]})"),
       "/root/children/0/extent", "outside the medium"},
      {"unknown part", RootWith(R"({"part": "Nowhere"})"), "/root/children/0/part", "unknown part"},
      {"part containing itself",
       R"({"parts": {"Loop": {"class": "GAttributeComposite", "children": [{"part": "Loop"}]}},
           "root": {"part": "Loop"}})",
       "/parts/Loop/children/0/part", "contains itself"},
      // The walk for the media pools once took each naming of a part anew: twice a level,
      // 64 levels deep.
      {"part containing itself twice",
       R"({"parts": {"Loop": {"class": "GAttributeComposite", "children": [{"part": "Loop"}, {"part": "Loop"}]}},
           "root": {"part": "Loop"}})",
       "/parts/Loop/children/1/part", "contains itself"},
      {"missing include", R"({"include": ["missing.json"], "root": {"class": "MPersistentComposite"}})",
       "/include/0", "cannot read the file"},
      {"mixed enumeration",
       RootWith(R"({"class": "GEnumAttribute", "id": "Orientation", "children": [
                     {"class": "GValueAttribute", "value": 1}, {"class": "GStringAttribute", "value": "x"}]})"),
       "/root/children/0/children/1", "all of one class"},
      {"non-attribute in an attribute composite",
       RootWith(R"({"class": "GAttributeComposite", "id": "CapabilityGroup", "children": [
                     {"class": "GCapabilities", "id": "LayoutCapabilities", "bits": 8}]})"),
       "/root/children/0/children/0", "holds only attributes"},
      {"list part outside a list",
       R"({"parts": {"Pair": [{"class": "GValueAttribute", "id": "Copies", "value": 1}]},
           "root": {"class": "MPersistentComposite", "children": [
             {"class": "MPersistentAssociation", "key": {"part": "Pair"},
              "value": {"class": "GValueAttribute", "value": 1}}]}})",
       "/root/children/0/key/part", "stands only in a list"},
      {"duplicate id through a list part",
       R"({"parts": {"Pair": [{"class": "GValueAttribute", "id": "Copies", "value": 1}]},
           "root": {"class": "MPersistentComposite", "children": [
             {"class": "GValueAttribute", "id": "Copies", "value": 2}, {"part": "Pair"}]}})",
       "/root/children", "duplicate id Copies"},
      {"colour-control level unknown", RootWith(R"({"class": "GTintoraFilter", "level": 2})"),
       "/root/children/0/level", "a colour-control level is 0 (off), 1 (per object), 3 or 4"},
      {"colour-control level missing", RootWith(R"({"class": "GTintoraFilter", "name": "Colour"})"),
       "/root/children/0", "missing member \"level\""},
      {"device selecting a missing configuration",
       RootWith(R"({"class": "GPaperHandlingDevice", "name": "Tray 3", "selected": 2, "configurations": [
                     {"number": 1, "items": []}]})"),
       "/root/children/0/selected", "no configuration 2"},
      {"permitted sizes not a list", RootWith(R"({"class": "GOptMediaComposite", "tray": 4, "codes": 1})"),
       "/root/children/0/codes", "expected a list of media codes"},
      {"permitted size out of range", RootWith(R"({"class": "GOptMediaComposite", "tray": 4, "codes": [1, 0]})"),
       "/root/children/0/codes/1", "media code 0 is out of range"},
      {"turns not a list", PoolTurned("90"), "/root/children/0/turns", "expected a list of turns"},
      {"turn not a right angle", PoolTurned("[90, 45]"), "/root/children/0/turns/1",
       "a turn is 90, 180 or 270 degrees, not 45"},
      {"full turn", PoolTurned("[360]"), "/root/children/0/turns/0", "a turn is 90, 180 or 270 degrees"},
      {"turn listed twice", PoolTurned("[180, 180]"), "/root/children/0/turns/1", "turn 180 is listed twice"},
      {"turned copy of a medium listed turned already",
       PoolTurned("[90]", R"(, {"class": "GMedia", "id": "Media", "name": "Letter", "code": 1, "size": [6600, 5100],
                                "origin": [100, 100], "extent": [6400, 4900], "rotation": 90})"),
       "/root/children/0/turns/0", "the turned copy of \"Letter\" at 600 dpi equals a medium the pool holds"},
      {"turned medium of unequal resolutions",
       PoolTurned("[270]", R"(, {"class": "GMedia", "id": "Media", "name": "A4", "code": 26, "size": [4960, 3507],
                                 "origin": [100, 50], "extent": [4760, 3407], "resolution": [600, 300]})"),
       "/root/children/0/turns/0", "\"A4\" at 600 dpi: a medium is turned only at equal x and y resolutions"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure's output, since all rows share the same checks below.
    SCOPED_TRACE(c.what);
    const auto file = Write("model.json", c.description);
    Diagnostics diagnostics;
    // An empty result is how Compile tells of a refusal; the reason is only in the diagnostics.
    EXPECT_TRUE(ModelCompiler::Compile(file, diagnostics).empty());
    // A row refused without any report ends the whole test here, so the rows after it do not run.
    ASSERT_FALSE(diagnostics.Empty());
    // The colon and space after the path make the match exact at its end: a report at
    // /root/children/0/class does not satisfy a row that expects /root/children/0. The file before
    // it does the same for the start.
    const std::string expected = file.string() + ": " + c.path + ": ";
    const std::string text = diagnostics.Text();
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

// Parts that name parts many times over stand for more nodes than any model holds: the
// description is refused by that count, once, instead of being built for ever, whether the
// parts are lists standing in a list or nodes holding nodes.
TEST_F(DescriptionValidationTest, PartsStandingForTooManyNodesAreRefusedByTheirCount) {
  constexpr int kLevels = 40;  // 2^40 nodes
  // Writes the definition of one part that names the next part twice, without a trailing comma. As
  // a list, P0 becomes "P0": [{"part": "P1"}, {"part": "P1"}]; otherwise the same pair becomes the
  // children of a GAttributeComposite.
  const auto doubling = [](const std::string& part, const std::string& next, bool asList) {
    const std::string twice = R"({"part": ")" + next + R"("}, {"part": ")" + next + R"("})";
    return "\"" + part + "\": " +
           (asList ? "[" + twice + "]" : R"({"class": "GAttributeComposite", "children": [)" + twice + "]}");
  };
  // The two forms expand differently, a list into the list that names it and a node into a child,
  // so the limit is checked for both.
  for (const bool asList : {true, false}) {
    SCOPED_TRACE(asList ? "list parts" : "node parts");
    std::string parts;
    // P0 names P1 twice, and so on up to P39, which names P40 twice. The text grows by one short
    // definition a level while the nodes double: fourteen levels already give 2^14 = 16384, above
    // the limit of 10000. The comma after each definition is needed because P40 follows the last.
    for (int level = 0; level < kLevels; ++level) {
      parts += doubling("P" + std::to_string(level), "P" + std::to_string(level + 1), asList) + ", ";
    }
    // Ends the chain with one plain node. Without it P39 would name an unknown part, and the
    // description would have a fault other than its size.
    parts += "\"P" + std::to_string(kLevels) + R"(": {"class": "GValueAttribute", "value": 1})";
    // A list part may stand only in a list, so it is named among the root's children; a node part
    // can be the root itself.
    const std::string root = asList ? RootWith(R"({"part": "P0"})") : R"({"root": {"part": "P0"}})";
    // Dropping the root text's opening brace makes "parts" and "root" members of one object, which
    // the root text's own last brace closes.
    const auto file = Write("model.json", "{\"parts\": {" + parts + "}, " + root.substr(1));
    Diagnostics diagnostics;
    EXPECT_TRUE(ModelCompiler::Compile(file, diagnostics).empty());
    // Asserted rather than expected, because the next check reads entry 0. One entry also shows
    // that the many namings of a part do not each add a report.
    ASSERT_EQ(diagnostics.Entries().size(), 1u) << diagnostics.Text();
    EXPECT_EQ(diagnostics.Entries()[0].message,
              "the description stands for more than 10000 nodes (its parts stand for parts too many times over)");
  }
}

// A problem inside a shared part is reported in the file that holds the part.
TEST_F(DescriptionValidationTest, ProblemsInSharedPartsNameTheSharedFile) {
  // The part's only fault is the lacking "value"; its id is a known attribute name.
  const auto shared = Write("shared.json", R"({"parts": {"Bad": {"class": "GValueAttribute", "id": "Copies"}}})");
  const auto file = Write("model.json", R"({"include": ["shared.json"], "root": {"part": "Bad"}})");
  Diagnostics diagnostics;
  EXPECT_TRUE(ModelCompiler::Compile(file, diagnostics).empty());
  // The whole text is compared, so a second report at the model's /root/part would fail the test.
  // The path starts at /parts/Bad, as seen from the shared file.
  EXPECT_EQ(diagnostics.Text(), shared.string() + ": /parts/Bad: missing member \"value\"\n");
}

// A path, a member name or a value that holds a byte a terminal would act on (an escape, a
// line break) is shown with that byte written \xNN: a problem is one line, whatever the
// description's text.
TEST_F(DescriptionValidationTest, ControlBytesInPathsNamesAndValuesAreWrittenAsEscapes) {
  const auto file = Write("model\x1B[2J\n.json", R"({"root": {"class": "GValueAttribute", "\u0007": 1,
                                                    "value": "\r\u001b]0;x\u0007"}})");
  Diagnostics diagnostics;
  EXPECT_TRUE(ModelCompiler::Compile(file, diagnostics).empty());
  const std::string shownFile = folder_.string() + "/model\\x1B[2J\\x0A.json";
  EXPECT_EQ(diagnostics.Text(), shownFile + R"(: /root/value: expected an integer, found "\r\u001b]0;x\u0007")" + "\n" +
                                    shownFile + R"(: /root/\x07: unknown member "\x07")" + "\n");
}

// Every problem of a description is reported in one run, not only the first.
TEST_F(DescriptionValidationTest, AllProblemsAreReportedAtOnce) {
  // The faults lie in separate siblings, an unknown attribute name and a value above 32767, so
  // neither can be a consequence of the other.
  const auto file = Write("model.json", RootWith(R"({"class": "GValueAttribute", "id": "Nope", "value": 1},
                                                   {"class": "GValueAttribute", "id": "Copies", "value": 99999})"));
  Diagnostics diagnostics;
  EXPECT_TRUE(ModelCompiler::Compile(file, diagnostics).empty());
  // Exactly two: the first bad node must not hide its sibling, and neither may be reported twice.
  EXPECT_EQ(diagnostics.Entries().size(), 2u) << diagnostics.Text();
}

}  // namespace
}  // namespace modelgen::test
