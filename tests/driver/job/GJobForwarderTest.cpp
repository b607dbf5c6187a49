#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/job/GJobForwarder.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GNoCommand.h"

namespace driver::test {
namespace {

// A target that answers as told and logs what happens to it.
class LoggingTarget : public GJobTarget {
 public:
  LoggingTarget(std::vector<std::string>* log, bool accepts, uint16_t status)
      : log_(log), accepts_(accepts), status_(status) {}
  ~LoggingTarget() override { log_->push_back("deleted"); }
  void Attach(GJobForwarder&) override { log_->push_back("attached"); }
  bool Accepts(const GCommand&) override { return accepts_; }
  uint16_t Take(GCommand&) override {
    log_->push_back("took");
    return status_;
  }
  void Close() override { log_->push_back("closed"); }

 private:
  std::vector<std::string>* log_;
  bool accepts_;
  uint16_t status_;
};

TEST(GJobForwarderTest, ForwardOrDropClosesAndDeletesARefusingTarget) {
  struct Case {
    bool hasTarget;
    bool accepts;
    int32_t answer;
    std::vector<std::string> log;
    bool keepsTarget;
  };
  const Case cases[] = {
      {false, false, GJobForwarder::kDropped, {}, false},
      {true, true, GJobForwarder::kAccepted, {"attached"}, true},
      {true, false, GJobForwarder::kDropped, {"attached", "closed", "deleted"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    GJobForwarder forwarder;
    if (c.hasTarget) forwarder.Attach(std::make_unique<LoggingTarget>(&log, c.accepts, 0));
    GNoCommand command;
    EXPECT_EQ(forwarder.ForwardOrDrop(command), c.answer);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(forwarder.HasTarget(), c.keepsTarget);
    EXPECT_EQ(forwarder.ForwardIfAccepted(command), c.keepsTarget ? forwarder.Target() : nullptr);
  }
}

// While a command is the busy marker, nothing reaches the target; the marker coming back
// clears it, and the next command goes to the target again, whose status is answered.
TEST(GJobForwarderTest, TheBusyMarkerHoldsTheTargetBackUntilItComesBack) {
  std::vector<std::string> log;
  GJobForwarder forwarder;
  forwarder.Attach(std::make_unique<LoggingTarget>(&log, true, 7));
  GCommandRef marker(new GNoCommand());
  GCommandRef other(new GNoCommand());
  forwarder.SetMarker(marker.Get());
  EXPECT_TRUE(forwarder.IsBusy());
  EXPECT_EQ(forwarder.Release(*other.Get()), 0);
  EXPECT_EQ(log, std::vector<std::string>{"attached"});
  EXPECT_EQ(forwarder.Release(*marker.Get()), 0);
  EXPECT_FALSE(forwarder.IsBusy());
  EXPECT_EQ(forwarder.Release(*other.Get()), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"attached", "took"}));
}

// The marker is held: dropping every other reference leaves it alive and still the marker.
TEST(GJobForwarderTest, TheMarkerStaysAliveWhileItIsTheMarker) {
  GJobForwarder forwarder;
  auto* command = new GNoCommand();
  {
    GCommandRef held(command);
    forwarder.SetMarker(command);
  }
  EXPECT_EQ(forwarder.Marker(), command);
  EXPECT_EQ(command->ClassId(), GNoCommand::kClassId);
  forwarder.SetMarker(nullptr);
  EXPECT_FALSE(forwarder.IsBusy());
}

}  // namespace
}  // namespace driver::test
