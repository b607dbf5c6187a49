#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "platform/system/InterruptCleanup.h"
#include "platform/system/Process.h"
#include "support/TestFolder.h"
#include "support/Waits.h"

namespace {

namespace fs = std::filesystem;

// The status of a child whose wait for its own threads hung (the hang guard passed).
constexpr int kHung = 99;

// Where a child waits once the signal is on its way: the signal ends it, or the hang guard
// does (its end then fails the test as an exit, not the signal's).
[[noreturn]] void WaitForTheSignalsEnd() {
  ::test::PipeEvent never;
  static_cast<void>(never.Wait());
  ::_exit(kHung);
}

// Every signal whose default action ends a process, but SIGPIPE (ignored while a run works).
constexpr int kEndingSignals[] = {SIGALRM, SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGPROF,
                                  SIGVTALRM, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};

// In a process of its own: a signal that comes while a step holds the cleanup off waits for
// the step, then the paths registered at that moment go (a folder whole) and the process
// ends by the signal; a registration ended before stays undone. For each ending signal.
TEST(InterruptCleanup, AnInterruptWaitsForTheStepRemovesWhatIsRegisteredAndEndsByTheSignal) {
  const fs::path folder = ::test::FreshTestFolder("interrupt-cleanup");
  const fs::path registered = folder / "registered";
  const fs::path released = folder / "released.txt";
  const fs::path completed = folder / "completed.txt";
  for (const int signal : kEndingSignals) {
    const pid_t child = ::fork();
    if (child == 0) {
      plat::InterruptCleanup::HandleSignals();
      const auto removal = plat::InterruptCleanup::RemoveOnInterrupt(registered);
      fs::create_directories(registered / "inside");
      std::ofstream(registered / "inside" / "file.txt") << "made by the run";
      plat::InterruptCleanup::RemoveOnInterrupt(released).Release();
      std::ofstream(released) << "kept";
      {
        const plat::InterruptCleanup::Deferral step = plat::InterruptCleanup::Defer();
        const plat::InterruptCleanup::Deferral inner = plat::InterruptCleanup::Defer();
        ::kill(::getpid(), signal);
        // Time for a signal that did not wait for the step to end the process before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(completed) << "the step was done whole";
      }
      WaitForTheSignalsEnd();
    }
    const int status = ::test::WaitForEnd(child, "a process interrupted in a step");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(fs::exists(registered)) << signal;
    EXPECT_TRUE(fs::exists(released)) << signal;
    EXPECT_TRUE(fs::exists(completed)) << signal;
    fs::remove(released);
    fs::remove(completed);
  }
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing renamed away stays";
  fs::remove_all(folder);
}

// What a thread writes to standard output or error once the cleanup began (a failure the
// removals made it meet) reaches neither: only what it wrote before does.
TEST(InterruptCleanup, WhatTheRunSaysOnceTheCleanupBeganGoesNowhere) {
  const fs::path folder = ::test::FreshTestFolder("interrupt-silent");
  const fs::path out = folder / "out.txt";
  const fs::path errors = folder / "errors.txt";
  ::test::PipeEvent started;
  ::test::PipeEvent said;
  const pid_t child = ::fork();
  if (child == 0) {
    (void)::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    (void)::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    plat::InterruptCleanup::HandleSignals();
    const auto action = plat::InterruptCleanup::OnInterrupt([&started, &said] {
      started.Set();
      if (!said.Wait()) ::_exit(kHung);
    });
    constexpr std::string_view kBefore = "before\n";
    constexpr std::string_view kAfter = "FAILED: the world went\n";
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) (void)!::write(descriptor, kBefore.data(), kBefore.size());
    ::kill(::getpid(), SIGTERM);
    if (!started.Wait()) ::_exit(kHung);
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) (void)!::write(descriptor, kAfter.data(), kAfter.size());
    said.Set();
    WaitForTheSignalsEnd();
  }
  const int status = ::test::WaitForEnd(child, "a process interrupted while it writes", {out, errors});
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  for (const fs::path& file : {out, errors}) {
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before\n") << file;
  }
  fs::remove_all(folder);
}

// A thread that makes a folder while the cleanup is under way, and registers it only then,
// finds the cleanup past taking its list: the folder is removed all the same, whole (the
// cleanup waits for that removal before it ends the process), never left.
TEST(InterruptCleanup, APathRegisteredOnlyOnceTheCleanupBeganIsRemovedAllTheSame) {
  const fs::path folder = ::test::FreshTestFolder("interrupt-late");
  const fs::path late = folder / "made-late";
  ::test::PipeEvent started;
  ::test::PipeEvent made;
  const pid_t child = ::fork();
  if (child == 0) {
    plat::InterruptCleanup::HandleSignals();
    // The cleanup's own work lasts until the late folder is being removed (renamed away),
    // which nothing but the folder's name tells.
    const auto slowAction = plat::InterruptCleanup::OnInterrupt([&started, &made, late] {
      started.Set();
      if (!made.Wait() || !::test::PollUntil([late] { return !fs::exists(late); })) ::_exit(kHung);
    });
    ::kill(::getpid(), SIGTERM);
    if (!started.Wait()) ::_exit(kHung);
    // Enough entries that removing them takes a while.
    fs::create_directories(late);
    for (int i = 0; i < 2000; ++i) std::ofstream(late / ("file-" + std::to_string(i))) << i;
    made.Set();
    const auto removal = plat::InterruptCleanup::RemoveOnInterrupt(late);
    ::_exit(0);  // not reached: the registration waits for the process's end
  }
  const int status = ::test::WaitForEnd(child, "a process registering a folder during its cleanup");
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(fs::is_empty(folder)) << "the late folder, or what renaming it away left, stayed";
  fs::remove_all(folder);
}

// A folder made where no step may hold the cleanup off, and registered as it is made: an
// interruption that comes between the making and the registration waits for both, and the
// folder goes. Made first and registered after, it would stay.
TEST(InterruptCleanup, APathMadeAndRegisteredAsOneIsNeverLeftBetweenTheTwo) {
  const fs::path folder = ::test::FreshTestFolder("interrupt-as-made");
  const fs::path made = folder / "made-as-one";
  const pid_t child = ::fork();
  if (child == 0) {
    plat::InterruptCleanup::HandleSignals();
    const auto removal = plat::InterruptCleanup::RemoveOnInterruptAsMade([made] {
      fs::create_directories(made / "inside");
      ::kill(::getpid(), SIGTERM);
      // Long enough for a cleanup that did not wait for the making to end the process.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return made;
    });
    ::_exit(0);  // not reached: the registration finds the cleanup under way
  }
  const int status = ::test::WaitForEnd(child, "a process interrupted while it makes a folder");
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(fs::is_empty(folder)) << "the folder made just before the interruption stayed";
  fs::remove_all(folder);
}

// A folder registered to go while empty: an interruption removes it after the paths
// registered later (the outputs made in it), and leaves it where a file of someone else's
// came into it.
TEST(InterruptCleanup, AnEmptyFolderOfTheRunGoesAndOneHoldingAFileOfAnotherStays) {
  for (const bool userFile : {false, true}) {
    const fs::path folder = ::test::FreshTestFolder("interrupt-empty-folder");
    const fs::path made = folder / "pictures";
    const pid_t child = ::fork();
    if (child == 0) {
      plat::InterruptCleanup::HandleSignals();
      const auto removal = plat::InterruptCleanup::RemoveEmptyFolderOnInterruptAsMade([made] {
        fs::create_directory(made);
        return made;
      });
      const auto output = plat::InterruptCleanup::RemoveOnInterrupt(made / "page-1.png");
      std::ofstream(made / "page-1.png") << "the run's";
      if (userFile) std::ofstream(made / "mine.txt") << "the user's";
      ::kill(::getpid(), SIGHUP);
      WaitForTheSignalsEnd();
    }
    const int status = ::test::WaitForEnd(child, "a process interrupted with a folder of its outputs");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_FALSE(fs::exists(made / "page-1.png"));
    EXPECT_EQ(fs::exists(made / "mine.txt"), userFile);
    EXPECT_EQ(fs::exists(made), userFile) << "the folder must go where it is empty, and only there";
    fs::remove_all(folder);
  }
}

// A run that ends the process while the cleanup removes its folder (its main thread
// returning, a fatal error met in a file the cleanup took away) waits for the cleanup: the
// folder goes whole, nothing renamed away is left, and the process ends by the signal.
TEST(InterruptCleanup, AnEndOfTheProcessDuringTheCleanupWaitsForItsRemovals) {
  const struct {
    const char* how;
    void (*end)();
  } ends[] = {
      {"an exit", [] { std::exit(0); }},
      {"a fatal error's end", [] { plat::TerminateProcess(3); }},
  };
  for (const auto& end : ends) {
    const fs::path folder = ::test::FreshTestFolder("interrupt-ending");
    const fs::path world = folder / "world";
    ::test::PipeEvent started;
    ::test::PipeEvent ending;
    const pid_t child = ::fork();
    if (child == 0) {
      plat::InterruptCleanup::HandleSignals();
      // Enough entries that removing them lasts well past the moment the run ends.
      fs::create_directories(world);
      for (int i = 0; i < 2000; ++i) std::ofstream(world / ("file-" + std::to_string(i))) << i;
      const auto removal = plat::InterruptCleanup::RemoveOnInterrupt(world);
      // The removals begin once the run is ending.
      const auto action = plat::InterruptCleanup::OnInterrupt([&started, &ending] {
        started.Set();
        if (!ending.Wait()) ::_exit(kHung);
      });
      ::kill(::getpid(), SIGTERM);
      if (!started.Wait()) ::_exit(kHung);
      ending.Set();
      end.end();
    }
    const int status = ::test::WaitForEnd(child, std::string("a process ending by ") + end.how + " during its cleanup");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << end.how << ": " << status;
    EXPECT_TRUE(fs::is_empty(folder)) << end.how << ": the folder, or what renaming it away left, stayed";
    fs::remove_all(folder);
  }
}

}  // namespace
