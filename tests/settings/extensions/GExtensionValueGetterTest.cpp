/*
 * Checks the numbered value queries that an extension can put to the driver, through
 * GExtensionValueGetter::Dispatch. With a sheet, the answer comes from the sheet's settings.
 * Without one, it comes from the context's current command or its default settings, depending on
 * the command's class. The helpers build a settings tree and Ask returns status and value as one
 * Answer, so each expectation also shows whether a failed query left the result alone.
 */
#include "settings/extensions/GExtensionValueGetter.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionContext.h"

namespace {

// Preset into the result before each Ask. No successful case expects it, so finding it afterwards
// means that nothing was written.
constexpr int16_t kUntouched = -999;

// Children are passed as raw pointers and attached in list order. Settings() puts just the root of
// the finished tree into a unique_ptr.
GAttributeComposite* Composite(int32_t id, std::initializer_list<GAttribute*> children) {
  auto* composite = new GAttributeComposite(id);
  for (GAttribute* child : children) composite->Add(child);
  return composite;
}

GAttributeComposite* Resolution(int16_t x, int16_t y, int16_t bits) {
  return Composite(attr::kResolution, {new GValueAttribute(x, attr::kResolutionX), new GValueAttribute(y, attr::kResolutionY),
                                       new GValueAttribute(bits, attr::kBitsPerPixel)});
}

// Settings holding one value of each kind the table reads.
std::unique_ptr<MPersistentObject> Settings(int16_t paperSize, const char* mediaType) {
  // The nesting matters to the queries: the n-up choice lies inside its own composite, stapling
  // lies beside the stapler choice, and memory and edge-to-edge support lie under the physical
  // settings. Edge to edge is supported here but set to -1, which lets one test tell "not chosen"
  // from "not supported".
  return std::unique_ptr<MPersistentObject>(Composite(
      attr::kDocumentSettings,
      {new GValueAttribute(paperSize, attr::kPaperSize), new GStringAttribute(mediaType, attr::kMediaType),
       new GValueAttribute(45, attr::kOrientation), new GValueAttribute(21, attr::kInputBin),
       new GValueAttribute(16, attr::kOutputBin), new GValueAttribute(1, attr::kDuplex),
       Composite(attr::kNUpSettings, {new GValueAttribute(4, attr::kNUpChoice)}), Resolution(600, 600, 2),
       Composite(0, {new GValueAttribute(1, attr::kStaplerChoice), new GValueAttribute(3, attr::kStapling)}),
       new GValueAttribute(3, attr::kJobCopies), new GValueAttribute(1, attr::kCollate),
       Composite(attr::kPhysicalSettings, {new GValueAttribute(1, attr::kPrinterHardDisk),
                                           new GValueAttribute(384, attr::kMemory),
                                           new GValueAttribute(1, attr::kEdgeToEdgeSupported)}),
       new GValueAttribute(-1, attr::kEdgeToEdge)}));
}

struct Answer {
  uint16_t status;
  int16_t value;
  // The defaulted comparison covers both members, so a right value with a wrong status still
  // fails.
  bool operator==(const Answer&) const = default;
};

// Lets gtest print a failed Answer as numbers. It has to stay in the namespace of Answer to be
// found.
std::ostream& operator<<(std::ostream& out, const Answer& answer) {
  return out << "{status " << answer.status << ", value " << answer.value << "}";
}

Answer Ask(uint16_t id, MPersistentObject* sheet, const GExtensionContext& context) {
  int16_t value = kUntouched;
  const uint16_t status = GExtensionValueGetter::Dispatch(id, &value, sheet, &context);
  return {status, value};
}

// Runs with an empty context, because a sheet query needs neither a command nor default settings.
// Media type names that match no entry still succeed: "Gloss" and "Glossy" give 97, while "gloss"
// gives 83.
TEST(GExtensionValueGetterTest, ASheetQueryTranslatesItsSettingsIntoTheInterfaceCodes) {
  const GExtensionContext context;
  // Rows with a status other than Ok expect kUntouched, since a failed query must not write the
  // result.
  const struct {
    int16_t paperSize;
    const char* mediaType;
    uint16_t id;
    Answer answer;
  } cases[] = {
      {0x4000, "Plain", 30, {kExtensionOk, 59}},  // a custom size
      {23, "Plain", 30, {kExtensionOk, 33}},      // A4
      {1, "Plain", 30, {kExtensionOk, 31}},       // Letter
      {1, "Gloss", 80, {kExtensionOk, 97}},
      {1, "Glossy", 80, {kExtensionOk, 97}},
      {1, "gloss", 80, {kExtensionOk, 83}},  // names compare exactly
      {1, "28 lb Type2", 80, {kExtensionOk, 99}},
      {1, "", 70, {kExtensionOk, 45}},        // an orientation without a code passes unchanged
      {1, "", 110, {kExtensionOk, 120}},      // tray 21
      {1, "", 130, {kExtensionOk, 137}},      // bin 16
      {1, "", 150, {kExtensionOk, 152}},
      {1, "", 170, {kExtensionOk, 173}},      // four pages a sheet, inside the n-up settings
      {1, "", 191, {kExtensionOk, 195}},      // stapling beside the stapler choice
      {1, "", 200, {kExtensionOk, 204}},      // 600 x 600 at 2 bits
      {1, "", 210, {kExtensionOk, 211}},      // supported, but edge to edge is -1
      {1, "", 245, {kExtensionOk, 1}},
      {1, "", 260, {kExtensionOk, 1}},
      {1, "", 262, {kExtensionOk, 384}},
      {1, "", 64, {kExtensionNotInSheet, kUntouched}},
      {1, "", 81, {kExtensionNoValue, kUntouched}},  // no MediaTypeRest
      {1, "", 11, {kExtensionUnknownValueId, kUntouched}},
      {1, "", 10, {kExtensionNoValue, kUntouched}},  // no writer
  };
  for (const auto& c : cases) {
    // A new tree for each row keeps the cases independent of one another.
    std::unique_ptr<MPersistentObject> settings = Settings(c.paperSize, c.mediaType);
    EXPECT_EQ(Ask(c.id, settings.get(), context), c.answer) << "id " << c.id << " size " << c.paperSize << " type "
                                                            << c.mediaType;
  }
}

TEST(GExtensionValueGetterTest, ResolutionsWithoutACodeAnswerTheHorizontalResolution) {
  const GExtensionContext context;
  std::unique_ptr<MPersistentObject> settings = Settings(1, "");
  // The temporary unique_ptr deletes the replacement when the statement ends, so the query below
  // relies on the settings having a copy of their own.
  ASSERT_TRUE(settings->ReplaceById(attr::kResolution, std::unique_ptr<MPersistentObject>(Resolution(1200, 600, 1)).get()));
  // 1200 x 600 at 1 bit has no code, so the plain 1200 is returned with status Ok. The status
  // alone does not tell a caller whether the number is a code, as 203 is for 1200 x 1200 at 8
  // bits.
  EXPECT_EQ(Ask(200, settings.get(), context), (Answer{kExtensionOk, 1200}));
  ASSERT_TRUE(settings->ReplaceById(attr::kResolution, std::unique_ptr<MPersistentObject>(Resolution(1200, 1200, 8)).get()));
  EXPECT_EQ(Ask(200, settings.get(), context), (Answer{kExtensionOk, 203}));
}

TEST(GExtensionValueGetterTest, APrintQueryReadsTheCommandOrTheDefaultsByCommandClass) {
  std::unique_ptr<MPersistentObject> defaults = Settings(23, "Bond");
  GExtensionContext context;
  context.settings = defaults.get();
  // One state serves the three commands below, so differences between their answers come from the
  // command class and not from the data.
  auto* state = new GState(attr::kPageState);
  // The medium differs from the defaults in size, orientation and type, which shows the source of
  // each answer. Its margins follow from the points: the top is the offset's 60, and the right is
  // the width 1000 less the printable 900 and the left offset 40, again 60.
  state->Add(new GMedia("A5", GPoint(1000, 2000), GPoint(900, 1800), GPoint(40, 60), 90, 13, 300, 300, attr::kPageMedia,
                        0, nullptr, "Labels"));
  // Tray 2 translates to 126 and the defaults' tray 21 to 120, so the answer to id 110 names its
  // source.
  state->Add(new GValueAttribute(2, attr::kInputBin));

  GCommandRef start(new GDocumentStart());
  start->SetState(state);
  context.command = start.Get();
  EXPECT_EQ(Ask(30, nullptr, context), (Answer{kExtensionOk, 42})) << "the page medium's code";
  EXPECT_EQ(Ask(70, nullptr, context), (Answer{kExtensionOk, 72}));
  // "Labels" on the medium gives 87, where "Bond" in the defaults would give 84.
  EXPECT_EQ(Ask(80, nullptr, context), (Answer{kExtensionOk, 87}));
  EXPECT_EQ(Ask(64, nullptr, context), (Answer{kExtensionOk, 60})) << "top margin";
  EXPECT_EQ(Ask(67, nullptr, context), (Answer{kExtensionOk, 60})) << "right margin: 1000 - 900 - 40";
  EXPECT_EQ(Ask(110, nullptr, context), (Answer{kExtensionOk, 120})) << "a document start reads the tray from the defaults";

  GCommandRef page(new GPageStart(state, 0));
  context.command = page.Get();
  EXPECT_EQ(Ask(110, nullptr, context), (Answer{kExtensionOk, 126})) << "a page start reads it from the command";

  // The page end carries the same state with the same medium, yet paper and media type are
  // answered from the defaults.
  GCommandRef end(new GPageEnd(state, 0));
  context.command = end.Get();
  EXPECT_EQ(Ask(30, nullptr, context), (Answer{kExtensionOk, 33})) << "a page end reads the defaults' paper size";
  EXPECT_EQ(Ask(80, nullptr, context), (Answer{kExtensionOk, 84}));
}

TEST(GExtensionValueGetterTest, ADocumentEndAnswersOnlyTheValuesThatDoNotDependOnTheCommand) {
  std::unique_ptr<MPersistentObject> defaults = Settings(23, "Bond");
  GExtensionContext context;
  context.settings = defaults.get();
  GCommandRef end(new GDocumentEnd());
  context.command = end.Get();
  // Id 245 answers 0 here, although a sheet query on settings built the same way answers 1.
  EXPECT_EQ(Ask(245, nullptr, context), (Answer{kExtensionOk, 0}));
  // The defaults do hold paper size 23, but a document end does not fall back to them for this id.
  EXPECT_EQ(Ask(30, nullptr, context), (Answer{kExtensionNoValue, kUntouched}));
  EXPECT_EQ(Ask(262, nullptr, context), (Answer{kExtensionOk, 384}));
  EXPECT_EQ(Ask(210, nullptr, context), (Answer{kExtensionNoValue, kUntouched})) << "supported: the value is asked";
  // The context points at this same tree, so the next query sees the change. Without the support
  // entry, 211 is answered before the command matters. With it, the value itself is needed and a
  // document end has none.
  defaults->FindById(attr::kPhysicalSettings)->RemoveAll();
  EXPECT_EQ(Ask(210, nullptr, context), (Answer{kExtensionOk, 211})) << "unsupported answers 211 for any command";
}

TEST(GExtensionValueGetterTest, NoContextOrNoResultAnswersOne) {
  int16_t value = kUntouched;
  EXPECT_EQ(GExtensionValueGetter::Dispatch(30, &value, nullptr, nullptr), kExtensionNoValue);
  const GExtensionContext context;
  EXPECT_EQ(GExtensionValueGetter::Dispatch(30, nullptr, nullptr, &context), kExtensionNoValue);
  // The first call was given this variable and must leave it alone when it has no context.
  EXPECT_EQ(value, kUntouched);
}

}  // namespace
