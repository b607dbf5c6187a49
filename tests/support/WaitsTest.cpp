// The tests' waits end on their events: a process's end, a pipe's byte, a condition that
// comes to hold; none waits out its hang guard when what it waits for has come.
#include "support/Waits.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/HangGuard.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(Waits, TheEndOfAProcessIsWaitedForWithItsStatusAndSeenWithoutReapingIt) {
  test::PipeEvent mayEnd;
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(mayEnd.Wait() ? 3 : 4);
  }
  EXPECT_FALSE(test::HasEnded(child)) << "it waits for the event";
  mayEnd.Set();
  ASSERT_TRUE(test::PollUntil([&] { return test::HasEnded(child); }));
  EXPECT_TRUE(test::HasEnded(child)) << "seen again: not reaped";
  const int status = test::WaitForEnd(child, "a child that ends by itself");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

TEST(Waits, AProcessEndedByASignalAnswersThatSignal) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (;;) ::pause();
  }
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  const int status = test::WaitForEnd(child, "a child ended by SIGTERM");
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(Waits, AnEventSetOnAnotherThreadEndsTheWait) {
  test::PipeEvent event;
  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait());
  setter.join();
  EXPECT_TRUE(event.Wait()) << "once set, it stays set";
}

TEST(Waits, PollingEndsOnceTheConditionHolds) {
  std::atomic<int> looks = 0;
  EXPECT_TRUE(test::PollUntil([&] { return ++looks == 3; }));
  EXPECT_EQ(looks, 3);
}

// What a timeout killed is told apart from any other end, and said to have hung, with what
// it printed.
TEST(Waits, OnlyAKillByTimeoutIsReportedAsAHang) {
  const fs::path folder = test::FreshTestFolder("waits");
  const fs::path errors = folder / "errors.txt";
  std::ofstream(errors) << "still working\n";
  EXPECT_NONFATAL_FAILURE(test::ExpectNotKilledByTimeout(test::kKilledByTimeout, "drvhost print", {errors}),
                          "hung: drvhost print had not ended after " + test::HangGuardText() +
                              "; timeout killed it. What it printed:\n--- " + errors.string() + ":\nstill working\n");
  for (const int status : {0, 1, 2, 124, 130, -1}) test::ExpectNotKilledByTimeout(status, "drvhost print");
  test::RemoveTestFolder(folder);
}

}  // namespace
