#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "MemoryFontRecord.h"
#include "TrueTypeBuilder.h"
#include "model/ModelFileFixture.h"
#include "pipeline/services/GLock.h"
#include "pipeline/services/LockSource.h"
#include "pipeline/services/Services.h"
#include "writers/fonts/GFontFilePool.h"

namespace fonts::test {

// A lock that a second Wait from the same thread would block on, as the services' binary
// semaphores do; it counts what it was asked.
class MutexLock : public GLock {
 public:
  int32_t Wait() override {
    mutex_.lock();
    ++waits;
    return 0;
  }
  int32_t Release() override {
    mutex_.unlock();
    return 0;
  }
  std::atomic<int> waits{0};

 private:
  std::mutex mutex_;
};

// Makes mutex locks; a lock failure is a test failure.
class MutexLockSource : public pipeline::LockSource {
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

// Installs the lock source and the process-wide font-file pool for one test; the pool
// goes again at the end, with every record only it still holds.
class FontPoolTest : public model::test::ModelFileFixture {
 protected:
  void SetUp() override {
    ModelFileFixture::SetUp();
    pipeline::Services::InstallLockSource(&locks_);
    pool_ = &GFontFilePool::InstallInstance();
  }
  void TearDown() override {
    GFontFilePool::DestroyInstance();
    pipeline::Services::InstallLockSource(nullptr);
    ModelFileFixture::TearDown();
  }

  // A record of a small font with `glyphs` glyphs of 20 bytes each.
  static std::unique_ptr<MemoryFontRecord> SmallRecord(uint32_t key, size_t glyphs = 4) {
    TrueTypeBuilder builder;
    TrueTypeBuilder::Simple font;
    for (size_t i = 0; i < glyphs; ++i) font.glyphs.push_back(TrueTypeBuilder::SimpleGlyph(20));
    builder.SetSimpleFont(font);
    return std::make_unique<MemoryFontRecord>(key, builder.Build());
  }

  MutexLockSource locks_;
  GFontFilePool* pool_ = nullptr;
};

}  // namespace fonts::test
