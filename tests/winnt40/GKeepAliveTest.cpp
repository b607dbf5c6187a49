#include "winnt40/GKeepAlive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/modules/ModuleTable.h"
#include "platform/system/World.h"
#include "platform/threads/ThreadFaults.h"
#include "support/WorldTest.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kTick = 10;

// Waits until the condition holds; false when it did not within a generous limit.
bool Eventually(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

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
  // Keeps the worker busy for a number of ticks, as a run of entry point calls would: a
  // mark every tenth of a tick, so that a loaded machine that delays the test thread for
  // a few marks cannot starve a whole tick.
  void BeActiveFor(int ticks, DWORD tick) {
    for (int i = 0; i < ticks * 10; ++i) {
      ASSERT_TRUE(keepAlive().MarkActivity());
      std::this_thread::sleep_for(std::chrono::milliseconds(tick / 10));
    }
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

TEST_F(GKeepAliveTest, ActivityKeepsTheWorkerRunning) {
  constexpr DWORD kSlowTick = 250;
  block = std::make_unique<GKeepAlive>(kSlowTick);
  ASSERT_TRUE(keepAlive().Start(module));
  BeActiveFor(4, kSlowTick);
  EXPECT_TRUE(keepAlive().IsRunning());
  EXPECT_EQ(References(), 2u);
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
