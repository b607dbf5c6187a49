#pragma once
// The font sources of the process with the locks they take, installed for a test that
// draws text with the machine's font files.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "pipeline/services/GLock.h"
#include "pipeline/services/LockSource.h"
#include "pipeline/services/Services.h"
#include "writers/fonts/sources/FontSources.h"

namespace xltest {

class MutexLock : public GLock {
 public:
  int32_t Wait() override {
    mutex_.lock();
    return 0;
  }
  int32_t Release() override {
    mutex_.unlock();
    return 0;
  }

 private:
  std::mutex mutex_;
};

class MutexLocks : public pipeline::LockSource {
 public:
  void CreateLockOnce(std::atomic<GLock*>& lock) override {
    GLock* expected = nullptr;
    auto* made = new MutexLock();
    if (!lock.compare_exchange_strong(expected, made)) delete made;
  }
  void LockFailed(uint16_t error, const char* file, int line) override {
    ADD_FAILURE() << "lock error " << error << " at " << file << ":" << line;
  }
};

// Installs the locks and the font sources while it lives; every font must go first.
class InstalledFontSources {
 public:
  InstalledFontSources() {
    pipeline::Services::InstallLockSource(&locks_);
    FontSources::Install();
  }
  ~InstalledFontSources() {
    FontSources::Remove();
    pipeline::Services::InstallLockSource(nullptr);
  }
  InstalledFontSources(const InstalledFontSources&) = delete;
  InstalledFontSources& operator=(const InstalledFontSources&) = delete;

 private:
  MutexLocks locks_;
};

}  // namespace xltest
