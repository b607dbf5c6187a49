/*
 * Tests the operating system factory both as the one installed instance and as a plain object.
 * Install takes the factory over, drops the one before, and with null leaves none. Lock creation
 * in the lower layers and the system line of the job header both go through whichever factory is
 * installed, so their answers change with it. The other tests call a local factory directly for
 * its paths, memory, random numbers and version.
 */
#include "driver/GOSFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "driver/GOSVersionInfo.h"
#include "platform/files/FileSystem.h"
#include "pipeline/pjl/PJLJobHeader.h"
#include "pipeline/pjl/PJLSystemVersion.h"
#include "pipeline/services/GLock.h"
#include "pipeline/services/LockScope.h"
#include "pipeline/services/Services.h"
#include "platform/modules/ModuleTable.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/WorldTest.h"
#include "winnt40/GNTOSFactory.h"
#include "support/WideText.h"

namespace {

using ::test::Utf8;

// Counts the locks it makes.
class CountingFactory : public GNTOSFactory {
 public:
  // Counts the call and leaves the making to the real factory, so tests work with real locks.
  std::unique_ptr<GLock> CreateSemaphoreLock() override {
    ++made;
    return GNTOSFactory::CreateSemaphoreLock();
  }
  // Atomic because the racing threads may get here at the same time; a plain int could lose counts
  // and hide a second lock.
  std::atomic<int> made{0};
};

class GOSFactoryTest : public plat::test::WorldTest {
 protected:
  void TearDown() override {
    // Also covers tests that an ASSERT ended early, so no factory is left behind for the next
    // test.
    GOSFactory::Install(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(GOSFactoryTest, TheLowerLayersMakeTheirLocksThroughTheInstalledFactory) {
  std::atomic<GLock*> lock{nullptr};
  // With no factory installed there is nothing to make a lock, so the pointer stays null and a
  // later call can still fill it.
  EXPECT_EQ(pipeline::LockScope::LockOnce(lock), nullptr);
  auto counting = std::make_unique<CountingFactory>();
  // Taken before the move. It is valid only until the Install(nullptr) at the end of the test.
  CountingFactory& factory = *counting;
  GOSFactory::Install(std::move(counting));
  // Installing may itself make locks, so the test counts from here and expects exactly one more.
  const int before = factory.made.load();
  GLock* made = pipeline::LockScope::LockOnce(lock);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pipeline::LockScope::LockOnce(lock), made);
  EXPECT_EQ(factory.made.load(), before + 1);
  { const pipeline::LockScope held(made, __FILE__, __LINE__); }
  // The lock belongs to the test, which deletes it and clears the pointer in one step.
  delete lock.exchange(nullptr);
  GOSFactory::Install(nullptr);
  EXPECT_EQ(pipeline::Services::InstalledLockSource(), nullptr);
}

TEST_F(GOSFactoryTest, InstallingAFactoryReplacesTheOneBefore) {
  EXPECT_EQ(GOSFactory::Instance(), nullptr);
  GOSFactory* first = GOSFactory::Install(std::make_unique<GNTOSFactory>());
  // The first pointer may be compared only now, since the next Install destroys that factory.
  EXPECT_EQ(GOSFactory::Instance(), first);
  GOSFactory* second = GOSFactory::Install(std::make_unique<GNTOSFactory>());
  EXPECT_EQ(GOSFactory::Instance(), second);
  GOSFactory::Install(nullptr);
  EXPECT_EQ(GOSFactory::Instance(), nullptr);
}

TEST_F(GOSFactoryTest, CreateLockOnceMakesOneLockForRacingThreadsAndLeavesASetPointer) {
  CountingFactory factory;
  std::atomic<GLock*> lock{nullptr};
  std::vector<std::thread> threads;
  // Eight threads share one empty pointer. All are joined before the count is read, and one lock
  // in total means the losers made none.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { factory.CreateLockOnce(lock); });
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(lock.load(), nullptr);
  EXPECT_EQ(factory.made.load(), 1);
  GLock* const made = lock.load();
  // A call on a pointer already set must neither replace the lock, which would leak the first, nor
  // make a spare one.
  factory.CreateLockOnce(lock);
  EXPECT_EQ(lock.load(), made);
  EXPECT_EQ(factory.made.load(), 1);
  delete lock.exchange(nullptr);
}

TEST_F(GOSFactoryTest, TheModuleDirectoryIsThePathBeforeItsLastSeparator) {
  HMODULE module = plat::Current<plat::ModuleTable>().Register(u"C:\\DRIVERS\\W32X86\\Z410UI.DLL", {});
  ASSERT_NE(module, nullptr);
  GNTOSFactory factory;
  factory.SetModuleHandle(module);
  EXPECT_EQ(factory.GetModuleHandle(), module);
  OLWString directory;
  factory.GetModuleDirectory(directory);
  // The last separator is dropped along with the file name, so callers have to add one before
  // appending a name.
  EXPECT_EQ(Utf8(directory), "C:\\DRIVERS\\W32X86");
}

TEST_F(GOSFactoryTest, SmallBaseAnswers) {
  GNTOSFactory factory;
  EXPECT_EQ(factory.GetPathSeparator(), u'\\');
  EXPECT_EQ(Utf8(factory.GetUniqueNameTemplate()), "&&&&&&&&.&&&");
  void* block = factory.Allocate(16);
  EXPECT_NE(block, nullptr);
  factory.Free(block);
  factory.Free(nullptr);
  GDriver* driver = nullptr;
  EXPECT_EQ(factory.GetJobDriverInterface(driver), driver);
  // Checks the range 0 to 32767 over many draws, not how random they are. ASSERT stops at the
  // first value outside it.
  for (int i = 0; i < 1000; ++i) {
    const int32_t r = factory.Random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
  GOSVersionInfo info;
  factory.GetOSVersion(info);
  EXPECT_EQ(info.code, GOSVersionInfo::kWindowsNT5Later) << "the default machine is version 5.1";
}

// The job header names the system the driver core does: one version table for the module,
// whose server code the header's "WinNTAS" name stands for.
TEST_F(GOSFactoryTest, TheJobHeaderNamesTheSystemTheInstalledFactoryReports) {
  plat::OsProfile::VersionInfo server;
  server.major = 4;
  server.minor = 0;
  server.build = 1381;
  server.productType = VER_NT_SERVER;
  // Must come before the query below, which is expected to report this version: major 4, minor 0,
  // build 1381 and the server type that yields "WinNTAS".
  plat::Current<plat::OsProfile>().SetVersion(server);
  GOSFactory::Install(std::make_unique<GNTOSFactory>());
  EXPECT_EQ(PJLJobHeader::SystemDescription(PJLSystemVersion::Query()), "OS Info:WinNTAS;4.0;0.1381;");
  // The machine still has the server version set above. That the header loses it shows the version
  // reaches the header through the factory alone.
  GOSFactory::Install(nullptr);
  EXPECT_EQ(PJLJobHeader::SystemDescription(PJLSystemVersion::Query()), "OS Info: (n/a);0.0;0.0;")
      << "no factory, no system known";
}

}  // namespace
