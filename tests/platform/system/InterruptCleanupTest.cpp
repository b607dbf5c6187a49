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

namespace {

namespace fs = std::filesystem;

// In a process of its own: a signal that comes while a step holds the cleanup off waits for
// the step, then the paths registered at that moment go (a folder whole) and the process
// ends by the signal; a registration ended before stays undone.
TEST(InterruptCleanup, AnInterruptWaitsForTheStepRemovesWhatIsRegisteredAndEndsByTheSignal) {
  const fs::path folder = ::test::FreshTestFolder("interrupt-cleanup");
  const fs::path registered = folder / "registered";
  const fs::path released = folder / "released.txt";
  const fs::path completed = folder / "completed.txt";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(completed) << "the step was done whole";
      }
      std::this_thread::sleep_for(std::chrono::seconds(30));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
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
  const fs::path started = folder / "cleanup-started";
  const fs::path said = folder / "said";
  const pid_t child = ::fork();
  if (child == 0) {
    (void)::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    (void)::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    plat::InterruptCleanup::HandleSignals();
    const auto action = plat::InterruptCleanup::OnInterrupt([started, said] {
      std::ofstream(started) << "the cleanup runs";
      for (int waited = 0; !fs::exists(said) && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    constexpr std::string_view kBefore = "before\n";
    constexpr std::string_view kAfter = "FAILED: the world went\n";
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) (void)!::write(descriptor, kBefore.data(), kBefore.size());
    ::kill(::getpid(), SIGTERM);
    while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) (void)!::write(descriptor, kAfter.data(), kAfter.size());
    std::ofstream(said) << "said";
    std::this_thread::sleep_for(std::chrono::seconds(30));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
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
  const fs::path started = folder / "cleanup-started";
  const fs::path made = folder / "late-folder-made";
  const fs::path late = folder / "made-late";
  const pid_t child = ::fork();
  if (child == 0) {
    plat::InterruptCleanup::HandleSignals();
    // The cleanup's own work lasts until the late folder is being removed (renamed away).
    const auto slowAction = plat::InterruptCleanup::OnInterrupt([started, made, late] {
      std::ofstream(started) << "the cleanup runs";
      for (int waited = 0; !(fs::exists(made) && !fs::exists(late)) && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    ::kill(::getpid(), SIGTERM);
    while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Enough entries that removing them takes a while.
    fs::create_directories(late);
    for (int i = 0; i < 2000; ++i) std::ofstream(late / ("file-" + std::to_string(i))) << i;
    std::ofstream(made) << "made";
    const auto removal = plat::InterruptCleanup::RemoveOnInterrupt(late);
    ::_exit(0);  // not reached: the registration waits for the process's end
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  fs::remove(started);
  fs::remove(made);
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
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(fs::is_empty(folder)) << "the folder made just before the interruption stayed";
  fs::remove_all(folder);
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
    const fs::path started = folder / "cleanup-started";
    const fs::path ending = folder / "run-ending";
    const pid_t child = ::fork();
    if (child == 0) {
      plat::InterruptCleanup::HandleSignals();
      // Enough entries that removing them lasts well past the moment the run ends.
      fs::create_directories(world);
      for (int i = 0; i < 2000; ++i) std::ofstream(world / ("file-" + std::to_string(i))) << i;
      const auto removal = plat::InterruptCleanup::RemoveOnInterrupt(world);
      // The removals begin once the run is ending.
      const auto action = plat::InterruptCleanup::OnInterrupt([started, ending] {
        std::ofstream(started) << "the cleanup runs";
        for (int waited = 0; !fs::exists(ending) && waited < 10000; ++waited) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
      ::kill(::getpid(), SIGTERM);
      while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::ofstream(ending) << "ending";
      end.end();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << end.how << ": " << status;
    fs::remove(started);
    fs::remove(ending);
    EXPECT_TRUE(fs::is_empty(folder)) << end.how << ": the folder, or what renaming it away left, stayed";
    fs::remove_all(folder);
  }
}

}  // namespace
