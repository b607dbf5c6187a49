/*
 * Checks that a LockScope waits on its lock when it is made and releases it when it ends, and that
 * failures of either step go to the installed lock source. A scripted lock counts the calls and
 * gives chosen answers, while the recording source collects the error codes. LockOnce is checked
 * for filling an empty slot a single time.
 */
#include "pipeline/services/LockScope.h"

#include <gtest/gtest.h>

#include <vector>

#include "pipeline/services/GLock.h"
#include "pipeline/services/LockSource.h"
#include "pipeline/services/Services.h"

namespace {

class ScriptedLock : public GLock {
 public:
  int32_t Wait() override {
    ++waits;
    return waitAnswer;
  }
  int32_t Release() override {
    ++releases;
    return releaseAnswer;
  }
  int32_t waitAnswer = 0;
  int32_t releaseAnswer = 0;
  int waits = 0;
  int releases = 0;
};

// Makes scripted locks and records every failure reported to it.
class RecordingSource : public pipeline::LockSource {
 public:
  void CreateLockOnce(std::atomic<GLock*>& lock) override {
    GLock* expected = nullptr;
    auto* made = new ScriptedLock();
    // The slot is filled only while it is still null. A lock that finds it taken is deleted at
    // once, so the slot's first lock stays.
    if (!lock.compare_exchange_strong(expected, made)) delete made;
  }
  void LockFailed(uint16_t error, const char*, int) override { failures.push_back(error); }
  std::vector<uint16_t> failures;
};

class LockScopeTest : public ::testing::Test {
 protected:
  void SetUp() override { pipeline::Services::InstallLockSource(&source); }
  // Services was given the address of a member, so it is cleared before that member is destroyed.
  void TearDown() override { pipeline::Services::InstallLockSource(nullptr); }
  RecordingSource source;
};

TEST_F(LockScopeTest, AScopeTakesAndReleasesItsLockOnce) {
  ScriptedLock lock;
  { const pipeline::LockScope held(&lock, __FILE__, __LINE__); }
  EXPECT_EQ(lock.waits, 1);
  EXPECT_EQ(lock.releases, 1);
  EXPECT_TRUE(source.failures.empty());
}

TEST_F(LockScopeTest, FailuresToTakeOrReleaseAreReportedWithTheirErrors) {
  ScriptedLock lock;
  lock.waitAnswer = 1;
  lock.releaseAnswer = GLock::kReleaseFailed;
  { const pipeline::LockScope held(&lock, __FILE__, __LINE__); }
  // A failed wait does not suppress the release: both errors arrive, in the order of the two
  // steps.
  EXPECT_EQ(source.failures, (std::vector<uint16_t>{pipeline::LockScope::kLockFailed, pipeline::LockScope::kUnlockFailed}));
}

TEST_F(LockScopeTest, WithoutALockTheScopeHoldsNothing) {
  pipeline::Services::InstallLockSource(nullptr);
  std::atomic<GLock*> lock{nullptr};
  // With no source installed nothing can make a lock, so the slot stays null and the later call
  // can still fill it.
  EXPECT_EQ(pipeline::LockScope::LockOnce(lock), nullptr);
  { const pipeline::LockScope held(nullptr, __FILE__, __LINE__); }
  pipeline::Services::InstallLockSource(&source);
  GLock* made = pipeline::LockScope::LockOnce(lock);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pipeline::LockScope::LockOnce(lock), made);
  // The slot is a plain atomic pointer and frees nothing, so the lock is deleted here.
  delete made;
}

}  // namespace
