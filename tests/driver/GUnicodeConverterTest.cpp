#include "driver/GUnicodeConverter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "driver/GOSFactory.h"
#include "support/WorldTest.h"
#include "winnt40/GNTOSFactory.h"

namespace {

class FakeConverter : public GUnicodeConverter {
 public:
  uint16_t ToUnicode(int, uint16_t code) override { return code; }
  uint16_t FromUnicode(int, uint16_t character) override { return character; }
  int MultiByteToWide(const char*, int, WCHAR*, int) override { return 0; }
};

// Counts the converters it is asked for; makes one only when told to.
class ConverterFactory : public GNTOSFactory {
 public:
  explicit ConverterFactory(bool makes) : makes_(makes) {}
  GUnicodeConverter* CreateUnicodeConverter() override {
    ++asked;
    return makes_ ? new FakeConverter : nullptr;
  }
  std::atomic<int> asked{0};

 private:
  bool makes_;
};

// The accessor keeps its converter and its lock for the process, and the lock's semaphore
// belongs to the machine it was made on: each case runs in a fresh child process, so
// that nothing of it reaches another test.
class GUnicodeConverterTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WorldTest::SetUp();
  }
  void TearDown() override {
    GOSFactory::Install(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(GUnicodeConverterTest, AFactoryThatMakesNoneIsAskedAgainEveryTime) {
  EXPECT_EXIT(
      {
        const bool noFactory = GUnicodeConverter::Instance() == nullptr;
        auto* factory = static_cast<ConverterFactory*>(GOSFactory::Install(std::make_unique<ConverterFactory>(false)));
        const bool none = GUnicodeConverter::Instance() == nullptr && GUnicodeConverter::Instance() == nullptr;
        std::exit(noFactory && none && factory->asked.load() == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GUnicodeConverterTest, AMadeConverterIsMadeOnceAndKept) {
  EXPECT_EXIT(
      {
        auto* factory = static_cast<ConverterFactory*>(GOSFactory::Install(std::make_unique<ConverterFactory>(true)));
        std::vector<std::thread> threads;
        std::vector<GUnicodeConverter*> seen(8, nullptr);
        for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = GUnicodeConverter::Instance(); });
        for (std::thread& thread : threads) thread.join();
        bool same = seen[0] != nullptr;
        for (GUnicodeConverter* converter : seen) same = same && converter == seen[0];
        std::exit(same && factory->asked.load() == 1 && GUnicodeConverter::Instance() == seen[0] ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
