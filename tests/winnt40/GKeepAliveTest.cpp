#include "winnt40/GKeepAlive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/modules/ModuleTable.h"
#include "platform/system/World.h"
#include "platform/threads/ThreadFaults.h"
#include "support/HangGuard.h"
#include "support/Waits.h"
#include "support/WorldTest.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kTick = 10;

// Waits until the condition holds, looking again and again: nothing tells when the worker
// ends, on its own thread; false when it did not within the hang guard.
bool Eventually(const std::function<bool()>& condition) { return ::test::PollUntil(condition); }

class GKeepAliveTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    module = plat::Current<plat::ModuleTable>().Register(u"C:\\DRIVERS\\W32X86\\Z410UI.DLL", {});
    ASSERT_NE(module, nullptr);
    // Made on the test's machine: its semaphore belongs to that world.
    block = std::make_unique<GKeepAlive>(kTick);
  }
  void TearDown() override {
    EXPECT_TRUE(Eventually([&] { return !keepAlive().IsRunning(); })) << "the worker outlived the test";
    EXPECT_TRUE(Eventually([&] { return References() == 1; }));
    WorldTest::TearDown();
  }
  uint32_t References() const { return plat::Current<plat::ModuleTable>().References(module); }
  // What the test saw of the worker: whether it runs, and the module's references.
  struct Worker {
    bool running = false;
    uint32_t references = 0;
  };
  // Keeps the worker busy for a number of ticks, as a run of entry point calls would: a
  // mark every tenth of a tick, from `since` (before the worker started) on, then looks at
  // the worker. Nullopt when the marks did not keep pace: from the start of one call to the
  // end of the next (the look last), a tick or more passed, as on a machine so loaded that
  // the test thread was held back that long, and the worker may rightly have ended at that
  // tick. Otherwise every tick of the worker found a mark since the tick before.
  std::optional<Worker> WorkerAfterActivity(int ticks, DWORD tick, Clock::time_point since) {
    const auto pace = std::chrono::milliseconds(tick);
    bool keptPace = true;
    const auto withinPace = [&](const auto& call) {
      const auto called = Clock::now();
      const auto result = call();
      keptPace = keptPace && Clock::now() - since < pace;
      since = called;
      return result;
    };
    for (int i = 0; i < ticks * 10; ++i) {
      EXPECT_TRUE(withinPace([&] { return keepAlive().MarkActivity(); }));
      std::this_thread::sleep_for(pace / 10);
    }
    const Worker worker = withinPace([&] { return Worker{keepAlive().IsRunning(), References()}; });
    return keptPace ? std::optional<Worker>(worker) : std::nullopt;
  }

  HMODULE module = nullptr;
  std::unique_ptr<GKeepAlive> block;
  GKeepAlive& keepAlive() { return *block; }
};

TEST_F(GKeepAliveTest, AWorkerWithoutActivityEndsAtItsFirstTickAndDropsItsReference) {
  ASSERT_TRUE(keepAlive().Start(module));
  EXPECT_TRUE(keepAlive().IsRunning());
  EXPECT_EQ(References(), 2u) << "the worker holds the module";
  EXPECT_FALSE(keepAlive().Start(module)) << "one worker at a time";
  EXPECT_TRUE(Eventually([&] { return !keepAlive().IsRunning(); }));
  EXPECT_TRUE(Eventually([&] { return References() == 1; }));
  ASSERT_TRUE(keepAlive().Start(module)) << "a stopped worker starts again";
}

// A run whose marks could not keep pace proves nothing and is made again, until one does
// (within the hang guard).
TEST_F(GKeepAliveTest, ActivityKeepsTheWorkerRunning) {
  constexpr DWORD kSlowTick = 250;
  block = std::make_unique<GKeepAlive>(kSlowTick);
  const auto deadline = Clock::now() + ::test::HangGuard();
  std::optional<Worker> worker;
  while (!worker && Clock::now() < deadline) {
    ASSERT_TRUE(Eventually([&] { return !keepAlive().IsRunning() && References() == 1; }));
    const auto started = Clock::now();
    ASSERT_TRUE(keepAlive().Start(module));
    worker = WorkerAfterActivity(4, kSlowTick, started);
  }
  ASSERT_TRUE(worker.has_value()) << "hung: the test could not mark activity at the worker's pace for "
                                  << ::test::HangGuardText();
  EXPECT_TRUE(worker->running);
  EXPECT_EQ(worker->references, 2u);
}

TEST_F(GKeepAliveTest, AnOpenDocumentKeepsAWorkerThatEndsOnceItClosesEvenWithoutAnotherCall) {
  EXPECT_FALSE(keepAlive().SetDocumentOpen(true)) << "no module recorded yet";
  keepAlive().SetDocumentOpen(false);
  ASSERT_TRUE(keepAlive().Start(module));
  ASSERT_TRUE(Eventually([&] { return !keepAlive().IsRunning(); }));
  ASSERT_TRUE(keepAlive().SetDocumentOpen(true));
  EXPECT_TRUE(keepAlive().IsRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(kTick * 20));
  EXPECT_TRUE(keepAlive().IsRunning()) << "idle ticks do not end it while the document is open";
  EXPECT_TRUE(keepAlive().SetDocumentOpen(false));
  EXPECT_TRUE(Eventually([&] { return !keepAlive().IsRunning(); }));
}

TEST_F(GKeepAliveTest, TheEndOfTheStartingThreadEndsTheWorkerEvenWithADocumentOpen) {
  ASSERT_TRUE(keepAlive().Start(module));
  ASSERT_TRUE(Eventually([&] { return !keepAlive().IsRunning(); }));
  std::thread starter([&] { ASSERT_TRUE(keepAlive().SetDocumentOpen(true)); });
  starter.join();
  EXPECT_TRUE(Eventually([&] { return !keepAlive().IsRunning(); }));
  keepAlive().SetDocumentOpen(false);
}

TEST_F(GKeepAliveTest, FailuresStartNothingAndKeepNoReference) {
  plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::CreateThread, 1);
  EXPECT_FALSE(keepAlive().Start(module));
  EXPECT_FALSE(keepAlive().IsRunning());
  EXPECT_EQ(References(), 1u);
  plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::Wait, 1);
  EXPECT_FALSE(keepAlive().MarkActivity()) << "a failed wait changes nothing";
  EXPECT_FALSE(keepAlive().Start(reinterpret_cast<HMODULE>(0x1234))) << "no path for an unknown module";
}

}  // namespace
