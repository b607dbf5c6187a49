#include "model/attributes/AttributeAccess.h"
#include "pipeline/filters/spooling/GReverseFilter.h"

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/PageCommands.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"

namespace pipeline::test {
namespace {

using ReverseFilterTest = SpoolingTest;

TEST_F(ReverseFilterTest, WhetherTheDocumentIsReversed) {
  struct Case {
    std::vector<std::pair<int32_t, int16_t>> values;
    bool reversed;
  };
  const Case cases[] = {
      {{{attr::kPageOrder, 1}}, true},
      {{{attr::kPageOrder, 0}}, false},
      {{}, false},
      {{{attr::kPageOrder, 0}, {attr::kReverseOrderItem1116, 1}, {attr::kDuplex, 2}}, true},
      {{{attr::kPageOrder, 1}, {attr::kReverseOrderItem1116, 1}, {attr::kDuplex, 2}}, false},
      {{{attr::kPageOrder, 1}, {attr::kReverseOrderItem1116, 1}}, true},
      {{{attr::kReverseOrderItem1116, 1}, {attr::kDuplex, 2}}, false},
  };
  for (const Case& c : cases) {
    GReverseFilter filter;
    const GCommandRef document = RunJob(filter, DocumentState(c.values), NumberedPages(3));
    EXPECT_EQ(Order(document), c.reversed ? "S 3 2 1 E" : "(no document)") << testing::PrintToString(c.values);
  }
}

TEST_F(ReverseFilterTest, SpoolsEveryPageIntoAFileOfItsOwnThatGoesWithTheDocument) {
  GReverseFilter filter;
  GCommandRef document = RunJob(filter, DocumentState({{attr::kPageOrder, 1}}), NumberedPages(2));
  EXPECT_EQ(Order(document), "S 2 1 E");
  EXPECT_EQ(SpoolFiles().size(), 2u);
  ASSERT_EQ(driver.savedFonts.size(), 2u) << "the fonts are saved beside each page";
  EXPECT_NE(driver.savedFonts[0], driver.savedFonts[1]);
  EXPECT_EQ(driver.savedFonts[1].substr(driver.savedFonts[1].size() - 4), u".rft");
  EXPECT_EQ(filter.GetPageFlags(), 0u) << "inactive once emitted";
  document = GCommandRef();
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(ReverseFilterTest, ADocumentWithoutPagesEmitsItsStartAndEnd) {
  GReverseFilter filter;
  EXPECT_EQ(Order(RunJob(filter, DocumentState({{attr::kPageOrder, 1}}), {})), "S E");
}

TEST_F(ReverseFilterTest, AFlushEmitsTheDocumentAndTheLaterEndPassesUnchanged) {
  GReverseFilter filter;
  EXPECT_EQ(Order(RunJob(filter, DocumentState({{attr::kPageOrder, 1}}), NumberedPages(2), new FlushCommand())),
            "S 2 1 F");
  GCommandRef end = Put(filter, new GDocumentEnd());
  EXPECT_EQ(end->ClassId(), GDocumentEnd::kClassId);
}

// Letterhead on both sides: page 2 falls on a back side and changes paper and tray, so a
// blank page goes before it; three pages make an odd count, so a final blank follows.
TEST_F(ReverseFilterTest, LetterheadDuplexKeepsEverySheetsFrontOnTheLetterhead) {
  GConfiguration configuration;
  configuration.Add(new GValueAttribute(1, attr::kDuplexUnit));
  driver.configuration = &configuration;
  GReverseFilter filter;
  auto withMedia = [](GState* state, const char* type) {
    auto* media = new GMedia();
    media->SetId(attr::kPageMedia);
    media->SetMediaType(OLCString(type));
    state->Add(media);
    return state;
  };
  GState* document = withMedia(DocumentState({{attr::kPageOrder, 1}, {attr::kDuplex, 2}}), "Letterhead");
  std::vector<GState*> pages = {withMedia(PageState(1, {{attr::kInputBin, 1}}), "Letterhead"),
                                withMedia(PageState(2, {{attr::kInputBin, 2}}), "Plain")};
  EXPECT_EQ(Order(RunJob(filter, document, pages)), "S b 2 b 1 E");
  driver.configuration = nullptr;
}

TEST_F(ReverseFilterTest, LetterheadDuplexWithAnEvenPageCountAddsNoFinalBlank) {
  GConfiguration configuration;
  configuration.Add(new GValueAttribute(1, attr::kDuplexUnit));
  driver.configuration = &configuration;
  GReverseFilter filter;
  auto* media = new GMedia();
  media->SetId(attr::kPageMedia);
  media->SetMediaType(OLCString("Letterhead"));
  GState* document = DocumentState({{attr::kPageOrder, 1}, {attr::kDuplex, 2}});
  document->Add(media);
  EXPECT_EQ(Order(RunJob(filter, document, NumberedPages(2))), "S 2 1 E");
  driver.configuration = nullptr;
}

// A page file that cannot be written: the graphic whose store reaches the failing file
// (page files are written a group of stores at a time) comes back as an error with code
// 2, the filter is off for the rest of the job, and no file is left.
TEST_F(ReverseFilterTest, AFailedPageFileTurnsTheGraphicIntoAnErrorAndLeavesNoFile) {
  GReverseFilter filter;
  GCommandRef start = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver,
                                                     DocumentState({{attr::kPageOrder, 1}}), 0));
  GCommandRef page = Put(filter, new GPageStart(PageState(1), 0));
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 1000);
  GCommandRef graphic;
  for (int i = 0; i < 2000 && filter.IsEnabled(); ++i) {
    graphic = Put(filter, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  }
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 0);
  ASSERT_TRUE(graphic);
  ASSERT_EQ(graphic->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(graphic.Get())->ErrorCode(), 2);
  EXPECT_FALSE(filter.IsEnabled());
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(ReverseFilterTest, AnAbortMidPageLeavesNoFile) {
  GReverseFilter filter;
  GCommandRef start = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver,
                                                     DocumentState({{attr::kPageOrder, 1}}), 0));
  GCommandRef page = Put(filter, new GPageStart(PageState(1), 0));
  GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  EXPECT_EQ(SpoolFiles().size(), 1u);
  GCommandRef abort = Put(filter, new GJobAbort());
  EXPECT_TRUE(SpoolFiles().empty());
  EXPECT_FALSE(filter.IsEnabled());
}

}  // namespace
}  // namespace pipeline::test

namespace pipeline::test {
namespace {

// A document that a reordering filter ahead emitted is taken apart page by page: its
// pages are linked as they are, not spooled again, and reversed once more.
TEST_F(ReverseFilterTest, ADocumentFromAFilterAheadIsTakenApartWithoutSpoolingItAgain) {
  GReverseFilter first;
  GCommandRef document = RunJob(first, DocumentState({{attr::kPageOrder, 1}}), NumberedPages(3));
  ASSERT_EQ(Order(document), "S 3 2 1 E");
  const size_t files = SpoolFiles().size();
  GReverseFilter second;
  GCommandRef again(second.PutCommand(document.Get()));
  EXPECT_EQ(Order(again), "S 1 2 3 E");
  EXPECT_EQ(SpoolFiles().size(), files) << "no page spooled again";
  EXPECT_EQ(Order(document), "S 3 2 1 E") << "the first document is left as it was";
}

// Letterhead duplex on a document from a filter ahead: the final blank page of the odd
// count takes the state of the first page that came in.
TEST_F(ReverseFilterTest, AnIncomingLetterheadDocumentsFinalBlankTakesItsFirstPagesState) {
  GReverseFilter first;
  GCommandRef document = RunJob(first, DocumentState({{attr::kPageOrder, 1}}), NumberedPages(3));
  ASSERT_EQ(Order(document), "S 3 2 1 E");
  auto* start = dynamic_cast<GCommand*>(document->FindByClassId(GDocumentStart::kClassId));
  ASSERT_NE(start, nullptr);
  auto* media = new GMedia();
  media->SetId(attr::kPageMedia);
  media->SetMediaType(OLCString("Letterhead"));
  start->GetState()->Add(media);
  AttributeAccess::SetOrAddValue(start->GetState(), attr::kDuplex, 2);
  GConfiguration configuration;
  configuration.Add(new GValueAttribute(1, attr::kDuplexUnit));
  driver.configuration = &configuration;
  GReverseFilter second;
  GCommandRef again(second.PutCommand(document.Get()));
  driver.configuration = nullptr;
  ASSERT_EQ(Order(again), "S b 1 2 3 E");
  const std::vector<MCountedRef> children = Children(again.Get());
  auto* blank = dynamic_cast<GCommand*>(children[1].Get());
  ASSERT_NE(blank, nullptr);
  const PageCommands commands{GCommandRef(blank)};
  ASSERT_NE(commands.Start(), nullptr);
  EXPECT_EQ(AttributeAccess::Value(commands.Start()->GetState(), kPageNumberId), 3)
      << "the state of the first page that came in";
}

// A piece of a page without its page start: the document is not one the filter can take
// apart, so it passes whole and unreversed.
TEST_F(ReverseFilterTest, AnIncomingDocumentWithAPageWithoutStartPassesWhole) {
  GCommandRef document(new GCommandComposite());
  document->Add(new GDocumentStart(u"doc", "job", u"out", &driver, DocumentState({{attr::kPageOrder, 1}}), 0));
  auto* piece = new GCommandComposite();
  piece->Add(new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  piece->Add(new GPageEnd());
  document->Add(piece);
  document->Add(new GDocumentEnd());
  GReverseFilter filter;
  GCommandRef result(filter.PutCommand(document.Get()));
  EXPECT_EQ(result.Get(), document.Get());
  EXPECT_FALSE(filter.IsEnabled());
}

}  // namespace
}  // namespace pipeline::test
