/*
 * Tests the driver server's handle table and its one-object cache by counting what a factory
 * double makes, prepares and deletes. The fixture writes the two model data files, installs the
 * factory and then creates the server. A test acquires a driver by key, gets a handle, and
 * releases the object through that handle. The counters live in the factory and every driver
 * writes to them by reference, so each count is a total since SetUp and the factory must outlive
 * the drivers. The death tests at the end cover misuse that ends the process.
 */
#include "driver/GDriverServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DriverDoubles.h"
#include "Z410DriverTest.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/system/World.h"
#include "platform/threads/ThreadFaults.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"
#include "winnt40/GNTOSFactory.h"
#include "writers/fonts/GFontFilePool.h"

namespace driver::test {
namespace {

constexpr const char16_t* kMonoDriver = u"Z410 PCL6";
constexpr const char16_t* kColourDriver = u"Z410c PCL6";

// One instance, owned by the factory, is shared by all its drivers. memoryAnswer is an input from
// the test; the other three are results.
struct Counts {
  int made = 0;
  int deleted = 0;
  int prepared = 0;
  int32_t memoryAnswer = 0;
};

// A driver object that takes its printer's names from the key it serves and counts what
// the server does with it.
class ServedDriver : public TestDriver {
 public:
  // The base gets neither services nor a model. The names must be bound here already, because the
  // factory finds the data file by the driver's name.
  ServedDriver(const GPrinterKey& key, Counts& counts) : TestDriver(nullptr, nullptr), counts_(counts) {
    BindNames(key);
  }
  ~ServedDriver() override { ++counts_.deleted; }
  // A null key keeps the present names. For a real key the names change before the base class
  // runs, so the base already sees the new printer.
  void BindToPrinter(const GPrinterKey* key) override {
    if (key != nullptr) BindNames(*key);
    TestDriver::BindToPrinter(key);
  }
  // Counting is all it does, which tells the two ways of releasing apart: an object kept for reuse
  // raises the count, one deleted at once does not.
  void PrepareForReuse() override { ++counts_.prepared; }
  // Read through the reference at each call, so a test can change the answer of a driver that the
  // server already holds.
  int32_t ReleaseMemory() override { return counts_.memoryAnswer; }
  // Builds the key from the current names, so after a rebind it describes the new printer and not
  // the one the object was made for.
  std::unique_ptr<GPrinterKey> CreateKey() override {
    return std::make_unique<GPrinterKey>(nullptr, GetPrinterName(), GetDriverName(), GetPortName(), 0);
  }

 private:
  void BindNames(const GPrinterKey& key) { SetNames(key.PrinterName(), key.DriverName(), key.PortName()); }
  Counts& counts_;
};

// Makes ServedDriver objects; each driver's data file is the one the test names for it.
class ServerFactory : public GNTOSFactory {
 public:
  Counts counts;
  // Maps a driver name to the Windows path of its data file. A test may change an entry between
  // two acquisitions.
  std::map<std::u16string, std::u16string> dataFiles;
  bool refuseToCreate = false;
  bool makesJobDrivers = false;

  // A refusal returns before the count, so made is the number of objects that really came into
  // being. The caller takes over the raw pointer.
  GDriver* CreateDriver(const GPrinterKey& key) override {
    if (refuseToCreate) return nullptr;
    ++counts.made;
    return new ServedDriver(key, counts);
  }
  // Goes through CreateDriver, so job drivers share the counters and refuseToCreate applies to
  // them too.
  GDriver* CreateJobDriver(const GPrinterKey& key) override {
    return makesJobDrivers ? CreateDriver(key) : nullptr;
  }
  void GetDataFileName(OLWString& path, GDriver* driver) override {
    auto file = dataFiles.find(std::u16string(driver->GetDriverName().Data(), driver->GetDriverName().Length()));
    // A driver name without an entry gives an empty path rather than a failure.
    path = file == dataFiles.end() ? OLWString() : OLWString(file->second.c_str());
  }
};

// A file that cannot be opened yields an empty vector, because the stream iterator then equals the
// end iterator at once. SetUp relies on this to skip.
std::vector<char> BuiltModel(const char* name) {
  std::ifstream in(std::filesystem::path(::test::ModelDir()) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing name becomes "", so EXPECT_STREQ reports a plain mismatch. The pointer belongs to the
// attribute, so use it only while the driver keeps its configuration.
const char* ModelName(GDriver& driver) {
  const OLCString* name = AttributeAccess::String(driver.GetConfiguration(), attr::kModelName);
  return name == nullptr ? "" : name->Data();
}

// An empty vector still creates the file, which the "empty" case needs. A failed ASSERT leaves
// only this helper; the caller goes on.
void Place(const char* windowsPath, const std::vector<char>& bytes) {
  FILE* out = plat::fopen(windowsPath, "wb");
  ASSERT_NE(out, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
  }
  ASSERT_EQ(std::fclose(out), 0);
}

// AcquireDriver takes the key over, so each call needs a new one.
std::unique_ptr<GPrinterKey> Key(const char16_t* printer, const char16_t* driver) {
  return std::make_unique<GPrinterKey>(nullptr, OLWString(printer), OLWString(driver), OLWString(u"LPT1:"), 0);
}

class GDriverServerTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    mono_ = BuiltModel("z410.gpd");
    colour_ = BuiltModel("z410c.gpd");
    // Skipping here leaves no factory installed and no server created. GoogleTest still runs
    // TearDown, so the calls there must cope with that.
    if (mono_.empty() || colour_.empty()) GTEST_SKIP() << "this build makes no Z410 data files";
    Place("C:\\Z410.GPD", mono_);
    Place("C:\\Z410C.GPD", colour_);
    auto made = std::make_unique<ServerFactory>();
    made->dataFiles = {{kMonoDriver, u"C:\\Z410.GPD"}, {kColourDriver, u"C:\\Z410C.GPD"}};
    // A borrowed pointer, taken before the move on the next line gives the factory to GOSFactory.
    // It is valid until another factory is installed.
    factory_ = made.get();
    GOSFactory::Install(std::move(made));
    server_ = GDriverServer::Create();
  }
  void TearDown() override {
    // The server goes before the factory: a driver it still holds would, when deleted, count in
    // the factory's Counts.
    GDriverServer::Destroy();
    GOSFactory::Install(nullptr);
    WorldTest::TearDown();
  }

  GDriver* Acquire(const char16_t* printer, const char16_t* driver, GDriverServer::Handle& handle) {
    return server_->AcquireDriver(Key(printer, driver), handle);
  }

  std::vector<char> mono_;
  std::vector<char> colour_;
  ServerFactory* factory_ = nullptr;
  GDriverServer* server_ = nullptr;
};

// A second Create returns the existing server. TearDown calls Destroy once more after this test,
// so destroying twice must be harmless.
TEST_F(GDriverServerTest, TheServerIsOneInstanceAndTheFatalErrorPathsReachIt) {
  EXPECT_EQ(GDriverServer::Instance(), server_);
  EXPECT_EQ(GDriverServer::Create(), server_);
  EXPECT_EQ(GDriverServerLink::Installed(), server_);
  GDriverServer::Destroy();
  EXPECT_EQ(GDriverServer::Instance(), nullptr);
  EXPECT_EQ(GDriverServerLink::Installed(), nullptr);
}

TEST_F(GDriverServerTest, TwoPrintersOfDifferentModelsAreServedAtOnceEachFromItsOwnDataFile) {
  GDriverServer::Handle office = 0;
  GDriverServer::Handle studio = 0;
  GDriver* mono = Acquire(u"Office", kMonoDriver, office);
  GDriver* colour = Acquire(u"Studio", kColourDriver, studio);
  ASSERT_NE(mono, nullptr);
  ASSERT_NE(colour, nullptr);
  EXPECT_NE(mono, colour);
  EXPECT_NE(office, studio);
  EXPECT_EQ(factory_->counts.made, 2);

  EXPECT_STREQ(ModelName(*mono), "Z410");
  EXPECT_STREQ(ModelName(*colour), "Z410c");
  EXPECT_TRUE(mono->GetPrinterName() == OLWString(u"Office"));
  EXPECT_NE(mono->GetOptionMappings(), nullptr);

  EXPECT_EQ(server_->FindDriver(office), mono);
  EXPECT_EQ(server_->FindDriver(studio), colour);
  GDriverServer::Handle found = 0;
  ASSERT_TRUE(server_->FindDriverHandle(found, colour));
  EXPECT_EQ(found, studio);

  // Releasing Office puts its object in the cache: 0 deleted. Releasing Studio puts the colour
  // object there and pushes the mono one out: 1 deleted. Both were prepared for reuse, hence 2.
  server_->ReleaseDriver(office);
  EXPECT_EQ(server_->FindDriver(office), nullptr);
  EXPECT_EQ(factory_->counts.deleted, 0) << "the released object is cached";
  server_->ReleaseDriver(studio);
  EXPECT_EQ(factory_->counts.deleted, 1) << "the cache holds one object: the one released last";
  EXPECT_EQ(factory_->counts.prepared, 2);
}

// The release leaves the object in the cache and the next acquisition takes it out again, so made
// stays 1 and the pointer is the same.
TEST_F(GDriverServerTest, CallsInARowForOnePrinterMakeOneObject) {
  GDriverServer::Handle handle = 0;
  GDriver* first = Acquire(u"Office", kMonoDriver, handle);
  ASSERT_NE(first, nullptr);
  server_->ReleaseDriver(handle);
  GDriver* second = Acquire(u"Office", kMonoDriver, handle);
  EXPECT_EQ(second, first);
  EXPECT_EQ(factory_->counts.made, 1);
  EXPECT_EQ(server_->FindDriver(handle), second);
  server_->ReleaseDriver(handle);
}

TEST_F(GDriverServerTest, AlternatingPrintersOfTwoDriversMakeANewObjectEachTime) {
  GDriverServer::Handle handle = 0;
  // The printer name stays "Office" while the driver changes, so the cached object never fits.
  // Rounds 0 to 3 make four objects; the last one stays cached and the three before it are
  // deleted.
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(Acquire(u"Office", i % 2 == 0 ? kMonoDriver : kColourDriver, handle), nullptr);
    server_->ReleaseDriver(handle);
  }
  EXPECT_EQ(factory_->counts.made, 4);
  EXPECT_EQ(factory_->counts.deleted, 3);
}

// The cached object serves the next printer of the same driver, rebound to it, starting
// from the model as restored: the first printer's installed options do not reach it.
TEST_F(GDriverServerTest, APrinterOfTheSameDriverGetsTheCachedObjectReboundWithNothingOfTheOther) {
  GDriverServer::Handle handle = 0;
  GDriver* office = Acquire(u"Office", kColourDriver, handle);
  ASSERT_NE(office, nullptr);
  std::unique_ptr<GAttributeComposite> physical(Physical({{attr::kDuplexUnit, 0}}));
  ASSERT_EQ(office->LoadTrayBinMaps(physical.get()), 1);
  // Confirms that the first printer really changed the model. Without this, the 1 expected after
  // the rebind would prove nothing.
  ASSERT_EQ(AttributeAccess::Value(office->GetConfiguration(), attr::kDuplexUnitInstalled), 0);
  server_->ReleaseDriver(handle);

  GDriver* studio = Acquire(u"Studio", kColourDriver, handle);
  EXPECT_EQ(studio, office);
  EXPECT_EQ(factory_->counts.made, 1);
  EXPECT_TRUE(studio->GetPrinterName() == OLWString(u"Studio"));
  EXPECT_EQ(AttributeAccess::Value(studio->GetConfiguration(), attr::kDuplexUnitInstalled), 1);
  server_->ReleaseDriver(handle);
}

// Whatever is wrong with the data file, no object is handed out and nothing leaks (the
// sanitizer's leak check covers the object the factory made and the key).
TEST_F(GDriverServerTest, AMissingUnreadableEmptyOrDamagedDataFileAnswersNull) {
  std::vector<char> truncated(colour_.begin(), colour_.begin() + static_cast<std::ptrdiff_t>(colour_.size() / 2));
  std::vector<char> flipped = colour_;
  // Inverts bytes 0, 7, 14 and so on, so the damage starts at the first byte and runs through the
  // whole file at its full length.
  for (size_t i = 0; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(~flipped[i]);
  struct Case {
    const char* name;
    const char* file;
    std::vector<char> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", "C:\\EMPTY.GPD", {}},
      {"not a data file", "C:\\TEXT.GPD", {'h', 'e', 'l', 'l', 'o'}},
      {"cut in half", "C:\\HALF.GPD", truncated},
      {"bytes flipped", "C:\\FLIPPED.GPD", flipped},
  };
  for (const Case& c : cases) Place(c.file, c.bytes);
  // These paths get no file from Place. The cases written above are added after them, their narrow
  // characters widened one by one, which suits ASCII paths only.
  std::vector<std::pair<std::string, std::u16string>> paths = {{"missing", u"C:\\NONE.GPD"},
                                                               {"a directory", u"C:\\"},
                                                               {"no name", u""}};
  for (const Case& c : cases) paths.emplace_back(c.name, std::u16string(c.file, c.file + std::strlen(c.file)));
  for (const auto& [name, path] : paths) {
    factory_->dataFiles[u"Damaged"] = path;
    // A recognisable start value shows that a failed acquisition leaves the caller's handle as it
    // was, instead of clearing it.
    GDriverServer::Handle handle = 0xABCD;
    EXPECT_EQ(Acquire(u"Office", u"Damaged", handle), nullptr) << name;
    EXPECT_EQ(handle, 0xABCDu) << name;
  }
  // The two counts are compared with each other, not with a fixed number. The file name is looked
  // up from a driver object, so an object may exist before its file turns out to be bad, and it
  // must then be deleted.
  EXPECT_EQ(factory_->counts.deleted, factory_->counts.made);
  GDriverServer::Handle handle = 0;
  EXPECT_NE(Acquire(u"Office", kMonoDriver, handle), nullptr) << "the server still serves good printers";
  server_->ReleaseDriver(handle);
}

TEST_F(GDriverServerTest, NoObjectWithoutAKeyOrWhenTheFactoryMakesNone) {
  GDriverServer::Handle handle = 0;
  EXPECT_EQ(server_->AcquireDriver(nullptr, handle), nullptr);
  // Stays set for the job driver call too, but that call gets null earlier, since makesJobDrivers
  // is still false.
  factory_->refuseToCreate = true;
  EXPECT_EQ(Acquire(u"Office", kMonoDriver, handle), nullptr);
  EXPECT_EQ(server_->AcquireJobDriver(Key(u"Office", kMonoDriver), handle), nullptr)
      << "this module's factory makes no job drivers";
}

TEST_F(GDriverServerTest, FlushingAndReleasingMemoryFreeTheCacheFirstThenAskRegisteredObjects) {
  EXPECT_FALSE(server_->FlushCaches());
  GDriverServer::Handle cached = 0;
  ASSERT_NE(Acquire(u"Office", kMonoDriver, cached), nullptr);
  server_->ReleaseDriver(cached);
  GDriverServer::Handle held = 0;
  ASSERT_NE(Acquire(u"Studio", kColourDriver, held), nullptr);

  // Of the two objects, mono is cached and colour is held. The first call deletes mono. The second
  // finds the cache empty and colour answers 0, so it returns false; once memoryAnswer is 1, the
  // third returns true with nothing deleted.
  EXPECT_TRUE(server_->ReleaseMemory()) << "the cached object goes first";
  EXPECT_EQ(factory_->counts.deleted, 1);
  EXPECT_FALSE(server_->ReleaseMemory()) << "the registered object frees nothing";
  factory_->counts.memoryAnswer = 1;
  EXPECT_TRUE(server_->ReleaseMemory());
  EXPECT_EQ(server_->FindDriver(held) != nullptr, true) << "asked, not deleted";

  // Shutdown also deletes an object whose handle was never released, which brings the count from 1
  // to 2.
  server_->Shutdown();
  EXPECT_EQ(server_->FindDriver(held), nullptr);
  EXPECT_EQ(factory_->counts.deleted, 2);
}

TEST_F(GDriverServerTest, AFailedServerDeletesReleasedObjectsAndIgnoresUnknownHandles) {
  GDriverServer::Handle handle = 0;
  ASSERT_NE(Acquire(u"Office", kMonoDriver, handle), nullptr);
  // Set between acquiring and releasing, so the release takes the failed path: the object is
  // deleted without being prepared, and the cache has nothing to flush.
  server_->MarkFailed();
  EXPECT_TRUE(server_->HasFailed());
  server_->ReleaseDriver(handle);
  EXPECT_EQ(factory_->counts.deleted, 1);
  EXPECT_EQ(factory_->counts.prepared, 0);
  EXPECT_FALSE(server_->FlushCaches());
  server_->ReleaseDriver(handle);  // twice: ignored once failed
}

// The pool's key counter shows the clearing: it starts again from 0.
TEST_F(GDriverServerTest, ReleasingTheLastJobDriverClearsTheFontFilePool) {
  // The destructor removes the pool even when an ASSERT below leaves the test early.
  struct InstalledPool {
    ~InstalledPool() { GFontFilePool::DestroyInstance(); }
    GFontFilePool& pool = GFontFilePool::InstallInstance();
  } installed;
  factory_->makesJobDrivers = true;
  GDriverServer::Handle office = 0;
  GDriverServer::Handle studio = 0;
  (void)server_->AcquireJobDriver(Key(u"Office", kMonoDriver), office);
  (void)server_->AcquireJobDriver(Key(u"Studio", kColourDriver), studio);
  // The returned pointers were discarded. Since both handles started at 0, a value other than 0
  // shows that the acquisition worked.
  ASSERT_NE(office, 0u);
  ASSERT_NE(studio, 0u);
  EXPECT_EQ(installed.pool.NextKey(), 0u);
  EXPECT_EQ(installed.pool.NextKey(), 1u);
  // Studio is still registered, so the pool is kept and its counter goes on from 0 and 1 to 2.
  // Only the next release, of the last job driver, resets it.
  server_->ReleaseJobDriver(office);
  EXPECT_EQ(installed.pool.NextKey(), 2u);
  server_->ReleaseJobDriver(studio);
  EXPECT_EQ(installed.pool.NextKey(), 0u);
}

TEST_F(GDriverServerTest, HandleSeedsFoldTheAddressAndAreNeverZero) {
  // The upper half is XORed into the lower: 0x5678 ^ 0x1234 is 0x444C, so the seed is 0x1234444C.
  // A null address would fold to 0 and gives 1 instead.
  EXPECT_EQ(GDriverServer::HandleSeed(reinterpret_cast<const void*>(0x12345678)), 0x12345678u ^ 0x1234u);
  EXPECT_EQ(GDriverServer::HandleSeed(nullptr), 1u);
}

using GDriverServerDeathTest = GDriverServerTest;

TEST_F(GDriverServerDeathTest, ReleasingAHandleTwiceEndsTheProcessWithError501) {
  GDriverServer::Handle handle = 0;
  ASSERT_NE(Acquire(u"Office", kMonoDriver, handle), nullptr);
  server_->ReleaseDriver(handle);
  // The first release took the handle out of the table, so the second finds nothing. EXPECT_EXIT
  // runs the statement in a child process, so the server here survives for TearDown.
  EXPECT_EXIT(server_->ReleaseDriver(handle), testing::ExitedWithCode(3), "Error id = 501");
}

// A lock that cannot be taken is fatal; marking the server failed on the way out must
// not try the broken lock again and again.
TEST_F(GDriverServerDeathTest, ABrokenTableLockEndsTheProcessWithError301) {
  GDriverServer::Handle handle = 0;
  ASSERT_NE(Acquire(u"Office", kMonoDriver, handle), nullptr);
  // The fault is set inside the statement, so it stays in the child process and cannot disturb
  // TearDown. The driver is acquired beforehand, so the release is the first to meet the broken
  // lock.
  EXPECT_EXIT(
      {
        plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::Wait, UINT32_MAX);
        server_->ReleaseDriver(handle);
      },
      testing::ExitedWithCode(3), "Error id = 301");
}

}  // namespace
}  // namespace driver::test
