#include "pipeline/filters/spooling/GBookletFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/BookletOrder.h"
#include "pipeline/filters/spooling/PageCommands.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"
#include "pipeline/filters/spooling/StateValues.h"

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
  EXPECT_EQ(ValueOf(emitted, attr::kDuplex), 2);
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
    trays += (trays.empty() ? "" : " ") + std::to_string(ValueOf(state, attr::kInputBin).value_or(0));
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

}  // namespace
}  // namespace pipeline::test
