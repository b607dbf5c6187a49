#include "model/attributes/AttributeAccess.h"
#include "pipeline/filters/spooling/GBookletFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/geometry/GeometryFixture.h"
#include "pipeline/filters/spooling/BookletOrder.h"
#include "pipeline/filters/spooling/PageCommands.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"

namespace pipeline::test {
namespace {

std::string Joined(const std::vector<uint32_t>& pages) {
  std::string text;
  for (const uint32_t page : pages) text += (text.empty() ? "" : " ") + std::to_string(page);
  return text;
}

std::string Order(uint32_t pages, int16_t binding, bool innermostFirst) {
  return Joined(BookletOrder(pages, binding, innermostFirst, [](uint32_t, uint32_t, uint32_t) { return false; }));
}

TEST(BookletOrderTest, PutsThePagesOntoTheSheetsInFoldingOrder) {
  struct Case {
    uint32_t pages;
    int16_t binding;
    bool innermostFirst;
    const char* order;
  };
  const Case cases[] = {
      {4, 1, false, "4 1 2 3"},
      {4, 2, false, "1 4 3 2"},
      {8, 1, false, "8 1 2 7 6 3 4 5"},
      {8, 2, false, "1 8 7 2 3 6 5 4"},
      {8, 1, true, "6 3 4 5 8 1 2 7"},
      {8, 2, true, "3 6 5 4 1 8 7 2"},
      {0, 1, false, ""},
      {0, 1, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Order(c.pages, c.binding, c.innermostFirst), c.order) << c.pages << " pages, binding " << c.binding;
  }
}

// Against the plain imposition of one signature: sheet s carries pages n - 2s and 2s + 1
// on its outer side and 2s + 2 and n - 2s - 1 on its inner side.
TEST(BookletOrderTest, MatchesTheSignatureImpositionForEveryLength) {
  for (uint32_t n = 4; n <= 64; n += 4) {
    std::vector<uint32_t> expected;
    for (uint32_t s = 0; s < n / 4; ++s) expected.insert(expected.end(), {n - 2 * s, 2 * s + 1, 2 * s + 2, n - 2 * s - 1});
    EXPECT_EQ(Order(n, 1, false), Joined(expected)) << n << " pages";
  }
}

TEST(BookletOrderTest, MatchesTheCoverOnTheOuterSides) {
  std::vector<std::string> calls;
  auto record = [&](uint32_t side, uint32_t front, uint32_t back) {
    calls.push_back(std::to_string(side) + ":" + std::to_string(front) + "/" + std::to_string(back));
    return true;
  };
  static_cast<void>(BookletOrder(12, 1, false, record));
  EXPECT_EQ(calls, (std::vector<std::string>{"0:1/12", "1:2/11", "2:3/10"}));
  calls.clear();
  static_cast<void>(BookletOrder(8, 1, true, record));
  EXPECT_EQ(calls, (std::vector<std::string>{"0:1/8", "1:2/7", "2:3/6"}));
  calls.clear();
  static_cast<void>(BookletOrder(4, 1, true, record));
  EXPECT_EQ(calls, (std::vector<std::string>{"0:1/4", "1:2/3"})) << "one sheet has no third side";
}

class BookletFilterTest : public SpoolingTest {};

TEST_F(BookletFilterTest, PadsToWholeSheetsAndImposes) {
  struct Case {
    int pages;
    int16_t binding;
    int16_t finishing;
    const char* order;
  };
  const Case cases[] = {
      {5, 1, 0, "S b 1 2 b b 3 4 5 E"},
      {4, 1, 0, "S 4 1 2 3 E"},
      {4, 2, 0, "S 1 4 3 2 E"},
      {8, 1, 1, "S 6 3 4 5 8 1 2 7 E"},
      {0, 1, 0, "S E"},
  };
  for (const Case& c : cases) {
    GBookletFilter filter;
    const GCommandRef document = RunJob(
        filter, DocumentState({{attr::kBookletPrintingChoice, c.binding}, {attr::kFinishingItem288, c.finishing}}),
        NumberedPages(c.pages));
    EXPECT_EQ(Order(document), c.order) << c.pages << " pages";
    EXPECT_EQ(filter.GetPageFlags(), GBookletFilter::kBookletPageFlags);
  }
}

TEST_F(BookletFilterTest, IsOffWithoutABookletOrWhenTheDeviceLaysPagesOut) {
  GBookletFilter off;
  EXPECT_EQ(Order(RunJob(off, DocumentState({{attr::kBookletPrintingChoice, 0}}), NumberedPages(2))),
            "(no document)");
  EXPECT_EQ(off.GetPageFlags(), 0u);
  class LayingOutDriver : public SpoolingJobDriver {
   public:
    using SpoolingJobDriver::SpoolingJobDriver;
    int32_t GetDeviceLayoutFlag() const override { return 1; }
  };
  GBookletFilter filter;
  GState* state = DocumentState({{attr::kBookletPrintingChoice, 1}});
  LayingOutDriver layingOut(0x2B);
  GCommandRef start = Put(filter, new GDocumentStart(u"doc", "job", u"out", &layingOut, state, 0));
  EXPECT_FALSE(filter.IsEnabled());
}

// The document goes out set for long-edge duplex, and without n-up settings, so that no
// later n-up filter imposes it again.
TEST_F(BookletFilterTest, TheEmittedDocumentIsDuplexAndCarriesNoNupSettings) {
  GBookletFilter filter;
  GState* state = DocumentState({{attr::kBookletPrintingChoice, 1}});
  const MCountedRef held(state);
  const GCommandRef document = RunJob(filter, state, NumberedPages(4));
  // The n-up step edits a copy of a state that others hold: the emitted start is checked.
  auto* start = static_cast<GCommand*>(document->FindByClassId(GDocumentStart::kClassId));
  ASSERT_NE(start, nullptr);
  MPersistentObject* emitted = start->GetState();
  ASSERT_NE(emitted, nullptr);
  EXPECT_EQ(AttributeAccess::Value(emitted, attr::kDuplex), 2);
  EXPECT_EQ(emitted->FindById(attr::kNUpSettings), nullptr);
}

// The tray (InputBin) of each page start in the emitted document, in order.
std::string Trays(const GCommandRef& document) {
  std::string trays;
  std::unique_ptr<MCountedPtrIterator> pages(document->NewIterator());
  while (pages->Advance()) {
    auto* page = dynamic_cast<GCommand*>(pages->Current());
    if (page == nullptr || page->AsComposite() == nullptr) continue;
    PageCommands commands{GCommandRef(page)};
    const MPersistentObject* state = commands.Start() != nullptr ? commands.Start()->GetState() : nullptr;
    trays += (trays.empty() ? "" : " ") + std::to_string(AttributeAccess::Value(state, attr::kInputBin).value_or(0));
  }
  return trays;
}

// Page 2 on another tray than page 1: pages 2 and n - 1 take page 1's tray, pages 3 and
// n - 2 the tray page 2 had. The blank pages (6 to 8) are matched like spooled ones.
TEST_F(BookletFilterTest, TheCoverSheetTakesTheFirstPagesTray) {
  GBookletFilter filter;
  std::vector<GState*> pages = {PageState(1, {{attr::kInputBin, 1}}), PageState(2, {{attr::kInputBin, 2}}),
                                PageState(3, {{attr::kInputBin, 1}}), PageState(4, {{attr::kInputBin, 1}}),
                                PageState(5, {{attr::kInputBin, 1}})};
  const GCommandRef document = RunJob(filter, DocumentState({{attr::kBookletPrintingChoice, 1}}), pages);
  ASSERT_EQ(Order(document), "S b 1 2 b b 3 4 5 E");
  // Pages in that order: 8 1 2 7 6 3 4 5.
  EXPECT_EQ(Trays(document), "1 1 1 1 2 2 1 1");
}

// A booklet on a portrait sheet of 5100 x 6600 dots with 100-dot margins: its pages go
// two to a side on the sheet turned a quarter.
GState* BookletOnSheet(int16_t binding) {
  GState* state = DocumentState({{attr::kBookletPrintingChoice, binding}, {attr::kOrientation, 0}});
  const GMedia sheet = MediaWithMargin(5100, 6600, 100);
  state->Add(new GMedia(sheet));
  auto* rotation = new GMedia(sheet);
  rotation->SetId(attr::kPageRotation);
  state->Add(rotation);
  return state;
}

// One emitted page as the n-up step left it: its page start became [page start or null
// command, null command carrying the placement], its page end [border, page end or null
// command].
struct PlacedPage {
  std::string text;  // number ("b" for a blank page), "S"/"n" for the start, "E"/"n" for the end
  GTransformAttribute placement;
  MCountedRef start;
};

std::string ClassLetter(const MCountedRef& command, uint16_t real) {
  if (!command) return "-";
  if (command->ClassId() == real) return real == GPageStart::kClassId ? "S" : "E";
  return command->ClassId() == GNullCommand::kClassId ? "n" : "#" + std::to_string(command->ClassId());
}

std::vector<MCountedRef> Pair(const MCountedRef& command) {
  auto* composite = dynamic_cast<GCommand*>(command.Get());
  if (composite == nullptr || composite->AsComposite() == nullptr) return {};
  return Children(composite);
}

std::vector<PlacedPage> PlacedPages(const GCommandRef& document) {
  std::vector<PlacedPage> placed;
  for (const MCountedRef& child : Children(document.Get())) {
    auto* page = dynamic_cast<GCommand*>(child.Get());
    if (page == nullptr || page->AsComposite() == nullptr) continue;
    const std::vector<MCountedRef> commands = Children(page);
    const std::vector<MCountedRef> start = commands.empty() ? std::vector<MCountedRef>() : Pair(commands.front());
    const std::vector<MCountedRef> end = commands.empty() ? std::vector<MCountedRef>() : Pair(commands.back());
    PlacedPage result;
    if (start.size() != 2 || end.size() != 2) {
      result.text = "(not placed)";
      placed.push_back(result);
      continue;
    }
    const MPersistentObject* state = static_cast<GCommand*>(start[0].Get())->GetState();
    const bool spooled = page->IsDerivedFrom(GCommandCompositeOnDisk::kClassId);
    result.text =
        (spooled ? std::to_string(AttributeAccess::Value(state, kPageNumberId).value_or(0)) : std::string("b")) +
        ClassLetter(start[0], GPageStart::kClassId) + ClassLetter(end[1], GPageEnd::kClassId);
    MPersistentObject* bundle = static_cast<GCommand*>(start[1].Get())->GetState();
    const MPersistentObject* transform =
        bundle != nullptr ? bundle->FindByClassId(GTransformAttribute::kClassId) : nullptr;
    if (transform != nullptr) result.placement = *static_cast<const GTransformAttribute*>(transform);
    result.start = start[0];
    placed.push_back(result);
  }
  return placed;
}

std::string Texts(const std::vector<PlacedPage>& pages) {
  std::string text;
  for (const PlacedPage& page : pages) text += (text.empty() ? "" : " ") + page.text;
  return text;
}

GPoint TranslationOf(const GTransformAttribute& transform) {
  GPoint point;
  transform.Translation(point);
  return point;
}

float ScaleOf(const GTransformAttribute& transform) {
  GTransformAttribute::ScalePair scale;
  transform.Scale(scale);
  return scale.first;
}

// The booklet's own n-up step places the imposed pages two to a sheet side: the first
// page of a side keeps its page start (turned with the sheet, on the sheet's media), the
// second's start becomes a null command and only the second's end ends the side. The
// booklet's long-edge binding, seen from the turned sheet, is its short edge.
TEST_F(BookletFilterTest, PlacesTheImposedPagesTwoToASheetSide) {
  struct Case {
    int pages;
    int16_t binding;
    const char* placed;
  };
  const Case cases[] = {
      {4, 1, "4Sn 1nE 2Sn 3nE"},
      {4, 2, "1Sn 4nE 3Sn 2nE"},
      {6, 1, "bSn 1nE 2Sn bnE 6Sn 3nE 4Sn 5nE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placed);
    GBookletFilter filter;
    // The job driver asks for the scale of the pages before it draws them.
    GPeripheral::PageScale scales[2] = {};
    const auto askScales = [&] {
      const std::unique_ptr<GState> page(PageState(1));
      for (int32_t number = 0; number < 2; ++number) {
        int32_t mode = 0;
        scales[number] = filter.GetPageScale(nullptr, page.get(), number, &mode);
        EXPECT_EQ(mode, 3);
      }
    };
    const GCommandRef document =
        RunJob(filter, BookletOnSheet(c.binding), NumberedPages(c.pages), nullptr, askScales);
    const std::vector<PlacedPage> pages = PlacedPages(document);
    EXPECT_EQ(Texts(pages), c.placed);
    ASSERT_EQ(pages.size() % 2, 0u);
    auto* start = static_cast<GCommand*>(document->FindByClassId(GDocumentStart::kClassId));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetState()->FindById(attr::kNUpSettings), nullptr);
    EXPECT_EQ(AttributeAccess::Value(start->GetState(), attr::kDuplex), 1);
    for (size_t i = 0; i < pages.size(); ++i) {
      const GTransformAttribute& expected = pages[i % 2].placement;
      EXPECT_EQ(TranslationOf(pages[i].placement), TranslationOf(expected)) << "page " << i;
      EXPECT_EQ(ScaleOf(pages[i].placement), ScaleOf(expected)) << "page " << i;
      if (i % 2 != 0) continue;
      const MPersistentObject* sheet = static_cast<GCommand*>(pages[i].start.Get())->GetState();
      EXPECT_EQ(AttributeAccess::Value(sheet, attr::kOrientation), 90) << "page " << i;
      EXPECT_EQ(AttributeAccess::Value(sheet, attr::kDuplex), 1) << "page " << i;
      const GMedia* media = AttributeAccess::Find<GMedia>(sheet, attr::kPageMedia);
      ASSERT_NE(media, nullptr);
      EXPECT_EQ(media->Size(), GPoint(6600, 5100));
    }
    EXPECT_NE(TranslationOf(pages[0].placement), TranslationOf(pages[1].placement));
    // The turned sheet's cells are 3181 x 4896 dots: the 5100-dot page width fits.
    EXPECT_FLOAT_EQ(ScaleOf(pages[0].placement), 3181.0f / 5100.0f);

    for (int number = 0; number < 2; ++number) {
      EXPECT_EQ(scales[number].x, ScaleOf(pages[number].placement)) << "page " << number;
      EXPECT_EQ(scales[number].y, ScaleOf(pages[number].placement)) << "page " << number;
    }
  }
}

// A flush emits the booklet placed two to a side, the flush after it; the document end
// that follows comes back as it is.
TEST_F(BookletFilterTest, AFlushEmitsTheTwoUpBookletAndTheEndPassesAlone) {
  GBookletFilter filter;
  const GCommandRef document = RunJob(filter, BookletOnSheet(1), NumberedPages(4), new FlushCommand());
  EXPECT_EQ(Texts(PlacedPages(document)), "4Sn 1nE 2Sn 3nE");
  const std::vector<MCountedRef> children = Children(document.Get());
  ASSERT_FALSE(children.empty());
  EXPECT_EQ(children.back()->ClassId(), kFlushCommandClassId);
  const GCommandRef end = Put(filter, new GDocumentEnd());
  ASSERT_TRUE(end);
  EXPECT_EQ(end->ClassId(), GDocumentEnd::kClassId);
}

}  // namespace
}  // namespace pipeline::test
