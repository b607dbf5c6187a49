/*
 * Checks when the letterhead filter turns a job round, which means setting the page order to 1 at
 * the document start and rotating the pages by 180 degrees. The job settings and the printer
 * configuration decide this at the document start, so a page is turned after a suitable start or
 * an explicit Enable. The table sends each combination through both steps: StartDocument answers
 * the page order, TurnedPage the orientation.
 */
#include "pipeline/filters/marking/GLetterheadFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/marking/MarkingDoubles.h"

namespace pipeline::test {
namespace {

struct LetterheadCase {
  const char* name;
  int16_t duplexUnit;
  const char* mediaType;
  // An empty optional leaves the attribute out of the job state, which is not the same as a stored
  // 0: page order 0 lets the filter switch on, a missing one does not.
  std::optional<int16_t> duplex;
  std::optional<int16_t> straightPath;
  std::optional<int16_t> pageOrder;
  bool switchesOn;
};

class GLetterheadFilterTest : public ::testing::Test {
 protected:
  GLetterheadFilterTest() { driver_.configuration = configuration_.get(); }

  // Starts a document of the case and answers its page order afterwards (-1 when none).
  int16_t StartDocument(const LetterheadCase& c) {
    // Each call adds another duplex unit attribute, so a second document in one test needs a fresh
    // configuration.
    configuration_->Add(new GValueAttribute(c.duplexUnit, attr::kDuplexUnit));
    MPersistentObject* state = StateWith(GPeripheral::kJobStateId, {});
    state->Add(PageMedia(1, c.mediaType));
    if (c.duplex) PutValue(state, attr::kDuplex, *c.duplex);
    if (c.straightPath) PutValue(state, attr::kStraightPaperPath, *c.straightPath);
    if (c.pageOrder) PutValue(state, attr::kPageOrder, *c.pageOrder);
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", &driver_, state, 0));
    GCommandRef result(filter_.PutCommand(start.Get()));
    EXPECT_EQ(result.Get(), start.Get());
    // Read from the state that went in, because the filter changes the page order in place.
    const auto* order = dynamic_cast<GValueAttribute*>(state->FindById(attr::kPageOrder));
    return order == nullptr ? -1 : order->Value();
  }

  // The orientation a page of the given orientation leaves the filter with.
  int16_t TurnedPage(int16_t orientation) {
    GCommandRef page(new GPageStart(StateWith(GPeripheral::kPageStateId, {{attr::kOrientation, orientation}}), 0));
    GCommandRef result(filter_.PutCommand(page.Get()));
    EXPECT_EQ(result.Get(), page.Get());
    return static_cast<GValueAttribute*>(page->GetState()->FindById(attr::kOrientation))->Value();
  }

  std::unique_ptr<MPersistentObject> configuration_{StateWith(0, {})};
  WatermarkJobDriver driver_;
  GLetterheadFilter filter_;
};

TEST_F(GLetterheadFilterTest, SwitchesOnOnlyForTwoSidedLetterheadThroughTheDuplexUnit) {
  const LetterheadCase cases[] = {
      {"letterhead duplex", 1, "Letterhead", 1, std::nullopt, 0, true},
      {"straight path 0 allowed", 1, "Letterhead", 2, 0, 0, true},
      {"already back to front", 1, "Letterhead", 1, std::nullopt, 1, false},
      {"straight paper path", 1, "Letterhead", 1, 1, 0, false},
      {"plain paper", 1, "Plain", 1, std::nullopt, 0, false},
      {"simplex", 1, "Letterhead", 0, std::nullopt, 0, false},
      {"no duplex setting", 1, "Letterhead", std::nullopt, std::nullopt, 0, false},
      {"no duplex unit", 0, "Letterhead", 1, std::nullopt, 0, false},
      {"no page order", 1, "Letterhead", 1, std::nullopt, std::nullopt, false},
  };
  for (const LetterheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    configuration_.reset(StateWith(0, {}));
    // The reset above has deleted the old configuration, so the driver needs the new pointer
    // before the next document start.
    driver_.configuration = configuration_.get();
    filter_.Reset();
    const int16_t order = StartDocument(c);
    EXPECT_EQ(filter_.IsEnabled(), c.switchesOn);
    // A filter that stays off leaves the order as it was: 1 stays 1 for the job already back to
    // front, and a job without one still answers -1.
    EXPECT_EQ(order, c.switchesOn ? 1 : c.pageOrder.value_or(-1));
    EXPECT_EQ(filter_.Driver(), &driver_);
    EXPECT_EQ(TurnedPage(90), c.switchesOn ? 270 : 90) << "a disabled filter turns no page";
  }
}

TEST_F(GLetterheadFilterTest, TurnsEveryPageByHalfATurn) {
  (void)StartDocument({"on", 1, "Letterhead", 1, std::nullopt, 0, true});
  ASSERT_TRUE(filter_.IsEnabled());
  // Half a turn wraps at 360, so 270 becomes 90 and not 450. An angle that is no quarter turn,
  // such as 45, stays.
  const std::pair<int16_t, int16_t> turns[] = {{0, 180}, {90, 270}, {180, 0}, {270, 90}, {45, 45}};
  for (const auto& [from, to] : turns) EXPECT_EQ(TurnedPage(from), to) << from;
}

TEST_F(GLetterheadFilterTest, AJobWithoutDriverOrPageStateIsLeftAlone) {
  GCommandRef start(new GDocumentStart(u"doc", "job", u"port", nullptr,
                                       StateWith(GPeripheral::kJobStateId, {{attr::kPageOrder, 0}}), 0));
  GCommandRef result(filter_.PutCommand(start.Get()));
  EXPECT_FALSE(filter_.IsEnabled());
  // Enabled by hand, so that the missing orientation is what gets tested and not the disabled
  // state.
  filter_.Enable();
  GCommandRef page(new GPageStart(0));
  GCommandRef passed(filter_.PutCommand(page.Get()));
  EXPECT_EQ(passed.Get(), page.Get()) << "a page without orientation passes as it came";
}

}  // namespace
}  // namespace pipeline::test
