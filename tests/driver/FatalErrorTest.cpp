/*
 * Checks how fatal errors are worded and what each severity does: 0 and 3 return, 1 ends the
 * process, and 2 marks the installed server failed first. The ending cases are death tests, whose
 * statement runs in a child process, so the server installed there does not reach the other tests.
 */
#include "driver/FatalError.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "driver/GDriverServerLink.h"

namespace {

// Stands in for the driver server: says on the error stream that it was marked failed, so
// that a death test can see it happen before the process ends.
class LoudServer : public GDriverServerLink {
 public:
  void MarkFailed() override { std::fprintf(stderr, "server marked failed\n"); }
  bool ReleaseMemory() override { return false; }
};

TEST(FatalError, MessagesAreWordedAsTheDriverAlwaysHasThem) {
  EXPECT_EQ(FatalErrorMessage(2, 301),
            "There has been a critical error and the printer driver cannot continue.  Save your work, and exit the "
            "current application.  (Error id = 301)");
  // Of the severities tried here only 2 gets the long text; 1 and 0 share the short one.
  EXPECT_EQ(FatalErrorMessage(1, 501), "Error id = 501  (No error string table, yet...)");
  EXPECT_EQ(FatalErrorMessage(0, 65535), "Error id = 65535  (No error string table, yet...)");
}

TEST(FatalError, OtherSeveritiesReturnWithoutMarkingTheServer) {
  LoudServer server;
  GDriverServerLink::Install(&server);
  testing::internal::CaptureStderr();
  FatalError(0, kErrorLockFailed, __FILE__, __LINE__);
  FatalError(3, kErrorLockFailed, __FILE__, __LINE__);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The server lives on this test's stack, so the link is cleared before it goes out of scope.
  GDriverServerLink::Install(nullptr);
}

TEST(FatalErrorDeathTest, SeverityOneEndsTheProcessWithExitCodeThree) {
  EXPECT_EXIT(
      {
        LoudServer server;
        GDriverServerLink::Install(&server);
        FatalError(kFatalAbort, kErrorHandleNotRegistered, "drvrsrvr.cpp", 42);
      },
      testing::ExitedWithCode(3), "^Error id = 501  \\(No error string table, yet...\\) \\[drvrsrvr.cpp:42\\]");
}

// The expected pattern begins with the server's line, which pins the order: mark first, then print
// the message and exit.
TEST(FatalErrorDeathTest, SeverityTwoMarksTheServerFailedThenEndsTheProcess) {
  EXPECT_EXIT(
      {
        LoudServer server;
        GDriverServerLink::Install(&server);
        FatalError(kFatalCritical, kErrorOutOfMemory, "newhndlr.cpp", 7);
      },
      testing::ExitedWithCode(3), "server marked failed\nThere has been a critical error.*\\(Error id = 101\\)");
}

}  // namespace
