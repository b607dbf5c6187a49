/*
 * Runs whole print jobs through the back cover filter and compares what comes out at the document
 * end with the expected pages. The fixture puts a document start, then page starts and ends, then
 * a document end into one filter, and checks on the way that the start and the page commands come
 * back as the very same objects. Added pages therefore show up in the answer to the document end,
 * which is flattened into strings. One filter and one printer configuration serve a whole test, so
 * tables that print several jobs reset the filter before each one.
 */
#include "pipeline/filters/marking/GBackCoverFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/marking/MarkingDoubles.h"

namespace pipeline::test {
namespace {

// A negative tray or a null media type means that the page state gets no such attribute, which is
// how the cases with an incomplete first page are made.
struct Page {
  int16_t tray;
  const char* mediaType;
  int16_t mediaCode = 1;
};

// A page start as "PageStart tray/type", everything else by name.
std::string Describe(GCommand& command) {
  if (command.ClassId() != GPageStart::kClassId) return CommandName(command);
  MPersistentObject* state = command.GetState();
  const auto* bin = dynamic_cast<GValueAttribute*>(state->FindById(attr::kInputBin));
  const auto* media = dynamic_cast<GMedia*>(state->FindById(attr::kPageMedia));
  // A dash marks an attribute the page state lacks, so a missing tray cannot be mistaken for tray
  // 0.
  return "PageStart " + (bin == nullptr ? std::string("-") : std::to_string(bin->Value())) + "/" +
         (media == nullptr ? std::string("-") : std::string(media->MediaType().Data(), media->MediaType().Length()));
}

class GBackCoverFilterTest : public ::testing::Test {
 protected:
  GBackCoverFilterTest() { driver_.configuration = configuration_.get(); }

  void StartDocument(MPersistentObject* jobState) {
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", &driver_, jobState, 0));
    GCommandRef result(filter_.PutCommand(start.Get()));
    EXPECT_EQ(result.Get(), start.Get());
  }

  // Start and end must both come back as the same object, so a filter that slipped in a page
  // before the document end would fail here.
  void PrintPage(const Page& page) {
    MPersistentObject* state = StateWith(GPeripheral::kPageStateId, {});
    if (page.mediaType != nullptr) state->Add(PageMedia(page.mediaCode, page.mediaType));
    if (page.tray >= 0) PutValue(state, attr::kInputBin, page.tray);
    GCommandRef start(new GPageStart(state, 0));
    GCommandRef startResult(filter_.PutCommand(start.Get()));
    EXPECT_EQ(startResult.Get(), start.Get());
    GCommandRef end(new GPageEnd());
    GCommandRef endResult(filter_.PutCommand(end.Get()));
    EXPECT_EQ(endResult.Get(), end.Get());
  }

  std::vector<std::string> EndDocument() {
    GCommandRef end(new GDocumentEnd());
    return Flatten(GCommandRef(filter_.PutCommand(end.Get())), &Describe);
  }

  std::vector<std::string> PrintJob(MPersistentObject* jobState, const std::vector<Page>& pages) {
    StartDocument(jobState);
    for (const Page& page : pages) PrintPage(page);
    return EndDocument();
  }

  // Declared first and so destroyed last: the driver borrows this pointer and must not outlive
  // what it points to.
  std::unique_ptr<MPersistentObject> configuration_{StateWith(0, {})};
  WatermarkJobDriver driver_;
  GBackCoverFilter filter_;
};

using Sequence = std::vector<std::string>;

TEST_F(GBackCoverFilterTest, FirstPageModeAddsTheCoverAndABlankWhenTheLastSheetIsHalfUsed) {
  struct Case {
    const char* name;
    int16_t duplex;
    std::vector<Page> pages;
    Sequence expected;
  };
  // A blank is due when the last sheet has just its front printed. Three plain two-sided pages
  // leave page 3 alone on sheet two, giving a blank and then the cover; two pages fill their
  // sheet, giving the cover alone. In the last case Bond on page 3 starts a new sheet, so the
  // blank takes Bond from that page and the cover takes Plain from page 1.
  const Case cases[] = {
      {"three pages two-sided", 2, {{7, "Plain"}, {7, "Plain"}, {7, "Plain"}},
       {"PageStart 7/Plain", "PageEnd", "PageStart 7/Plain", "PageEnd", "DocumentEnd"}},
      {"two pages two-sided", 2, {{7, "Plain"}, {7, "Plain"}}, {"PageStart 7/Plain", "PageEnd", "DocumentEnd"}},
      {"three pages one-sided", 0, {{7, "Plain"}, {7, "Plain"}, {7, "Plain"}},
       {"PageStart 7/Plain", "PageEnd", "DocumentEnd"}},
      // The tray change on page 2 starts a sheet: pages 2 and 3 fill it, so no blank. The
      // cover takes the first page's tray and media type.
      {"tray change", 1, {{7, "Bond"}, {8, "Plain"}, {8, "Plain"}},
       {"PageStart 7/Bond", "PageEnd", "DocumentEnd"}},
      {"paper size change", 1, {{7, "Plain", 1}, {7, "Plain", 2}, {7, "Plain", 2}},
       {"PageStart 7/Plain", "PageEnd", "DocumentEnd"}},
      {"media type change on the last page", 1, {{7, "Plain"}, {7, "Plain"}, {7, "Bond"}},
       {"PageStart 7/Bond", "PageEnd", "PageStart 7/Plain", "PageEnd", "DocumentEnd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same filter object prints all the cases, so what it remembers of one job must not reach
    // the next.
    filter_.Reset();
    EXPECT_EQ(PrintJob(StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}, {attr::kDuplex, c.duplex}}),
                       c.pages),
              c.expected);
  }
}

TEST_F(GBackCoverFilterTest, ManualDuplexNeverGetsABlankPage) {
  // Three plain two-sided pages would otherwise end with a blank before the cover. Both values go
  // into the configuration the driver already points to, before the document starts.
  PutValue(configuration_.get(), attr::kManualDuplex, 1);
  PutValue(configuration_.get(), attr::kManualDuplexActive, 0);
  EXPECT_EQ(PrintJob(StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}, {attr::kDuplex, 1}}),
                     {{7, "Plain"}, {7, "Plain"}, {7, "Plain"}}),
            (Sequence{"PageStart 7/Plain", "PageEnd", "DocumentEnd"}));
}

TEST_F(GBackCoverFilterTest, SettingsModeTakesTrayAndMediaTypeFromTheJob) {
  MPersistentObject* job = StateWith(GPeripheral::kJobStateId,
                                     {{attr::kBackCoverChoice, 2}, {attr::kBackCoverTrayChoice, 3}, {attr::kDuplex, 1}});
  PutText(job, attr::kBackCoverMediaTypeSetting, "Cardstock");
  // The single page leaves its back free, so a blank with that page's own 7/Plain comes first. The
  // cover then takes tray 3 and Cardstock from the job and nothing from the page.
  EXPECT_EQ(PrintJob(job, {{7, "Plain"}}),
            (Sequence{"PageStart 7/Plain", "PageEnd", "PageStart 3/Cardstock", "PageEnd", "DocumentEnd"}));
  EXPECT_EQ(filter_.CoverTray(), 3);
}

TEST_F(GBackCoverFilterTest, TheCoverIsADeepCopyAndLeavesTheLastPageAlone) {
  StartDocument(StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}}));
  PrintPage({7, "Bond"});
  MPersistentObject* last = StateWith(GPeripheral::kPageStateId, {});
  last->Add(PageMedia(1, "Plain"));
  // This page differs from the first in its medium and has no tray. A cover written into its state
  // instead of into a copy would change Plain to Bond and add tray 7, which the checks on the
  // state below would show.
  GCommandRef lastPage(new GPageStart(last, 0));
  GCommandRef passed(filter_.PutCommand(lastPage.Get()));
  EXPECT_EQ(EndDocument(), (Sequence{"PageStart 7/Bond", "PageEnd", "DocumentEnd"}));
  EXPECT_EQ(static_cast<GMedia*>(last->FindById(attr::kPageMedia))->MediaType(), OLCString("Plain"));
  EXPECT_EQ(last->FindById(attr::kInputBin), nullptr);
}

TEST_F(GBackCoverFilterTest, WithoutAKnownCoverTheDocumentEndPassesUnchanged) {
  struct Case {
    const char* name;
    MPersistentObject* job;
    std::vector<Page> pages;
    // Tells two ways of ending without a cover apart. A choice that cannot give one leaves the
    // filter disabled; first-page mode stays enabled but finds that page 1 lacks a tray or a
    // medium, or was never printed. Where page 2 has both, it must not stand in for page 1.
    bool enabled;
  };
  MPersistentObject* noMediaType =
      StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 2}, {attr::kBackCoverTrayChoice, 3}});
  MPersistentObject* noTray = StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 2}});
  PutText(noTray, attr::kBackCoverMediaTypeSetting, "Cardstock");
  const Case cases[] = {
      {"no back cover", StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 0}}), {{7, "Plain"}}, false},
      {"no choice at all", StateWith(GPeripheral::kJobStateId, {}), {{7, "Plain"}}, false},
      {"unknown choice", StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 3}}), {{7, "Plain"}}, false},
      {"settings without media type", noMediaType, {{7, "Plain"}}, false},
      {"settings without tray", noTray, {{7, "Plain"}}, false},
      {"no pages", StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}}), {}, true},
      {"first page without tray", StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}}),
       {{-1, "Plain"}, {7, "Plain"}}, true},
      {"first page without medium", StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}}),
       {{7, nullptr}, {7, "Plain"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filter_.Reset();
    EXPECT_EQ(PrintJob(c.job, c.pages), Sequence{"DocumentEnd"});
    EXPECT_EQ(filter_.IsEnabled(), c.enabled);
  }
}

TEST_F(GBackCoverFilterTest, AnAbortedJobLetsGoOfTheLastPage) {
  StartDocument(StateWith(GPeripheral::kJobStateId, {{attr::kBackCoverChoice, 1}}));
  PrintPage({7, "Plain"});
  // The page before the abort would give a 7/Plain cover. The document end after it has to come
  // out alone, so the abort must clear the remembered pages.
  GCommandRef abort(new GJobAbort(0));
  GCommandRef result(filter_.PutCommand(abort.Get()));
  EXPECT_EQ(result.Get(), abort.Get());
  EXPECT_EQ(EndDocument(), Sequence{"DocumentEnd"});
}

}  // namespace
}  // namespace pipeline::test
