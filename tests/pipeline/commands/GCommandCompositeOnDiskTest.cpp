#include "pipeline/commands/GCommandCompositeOnDisk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/ModelRoundTrip.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"
#include "model/graphics/GGraphicBundle.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/PageSpoolLock.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileFaults.h"
#include "platform/files/Files.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/SandboxFileTest.h"
#include "support/Sha256.h"

namespace pipeline::test {
namespace {

plat::FileFaults& Faults() { return plat::Current<plat::FileFaults>(); }

// A job driver that records the font spool files it is asked to reload and whether the
// page spool lock was held meanwhile.
class ReloadingJobDriver : public FakeJobDriver {
 public:
  using FakeJobDriver::FakeJobDriver;
  int32_t ReloadFontDatabase(const OLWString& spoolFile) override {
    reloaded.emplace_back(spoolFile.Data(), spoolFile.Length());
    lockHeld = PageSpoolLock::IsHeld();
    return 1;
  }
  std::vector<std::u16string> reloaded;
  bool lockHeld = false;
};

// Hands back a rectangle whose bounds start at `left` marked changed; passes the rest.
class RewritingPeripheral : public RecordingPeripheral {
 public:
  GCommandRef ExecuteCommand(const GCommandRef& command) override {
    GCommandRef result = RecordingPeripheral::ExecuteCommand(command);
    auto* rectangle = dynamic_cast<GRectangleGraphic*>(result.Get());
    if (rectangle != nullptr && rectangle->BoundingBox().left == rewrite) {
      result = new GRectangleGraphic(GRect{rewrite, 0, 99, 99}, nullptr, rectangle->Id());
      result->SetChanged(1);
    }
    return result;
  }
  int16_t rewrite = -1;
};

// Hands back every other rectangle changed, so that a replay stores children back.
class AlternateRewritingPeripheral : public RecordingPeripheral {
 public:
  GCommandRef ExecuteCommand(const GCommandRef& command) override {
    GCommandRef result = RecordingPeripheral::ExecuteCommand(command);
    if (dynamic_cast<GRectangleGraphic*>(result.Get()) != nullptr && (++rectangles % 2) == 0) {
      result = new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, result->Id());
      result->SetChanged(1);
    }
    return result;
  }
  int rectangles = 0;
};

// Puts a page the test owns through the peripheral; anything else that comes back is
// dropped.
void PutPage(GPeripheral& device, GCommand& page) {
  GCommand* result = device.PutCommand(&page);
  if (result != &page) GCommandRef dropped(result);
}

class CommandCompositeOnDiskTest : public plat::test::SandboxFileTest {
 protected:
  void SetUp() override {
    SandboxFileTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(kSpool, nullptr));
  }
  void TearDown() override {
    for (auto kind : {plat::FileFaults::Kind::Write, plat::FileFaults::Kind::ShortWrite}) Faults().Fail(kind, 0);
    SandboxFileTest::TearDown();
  }

  static constexpr const char16_t* kSpool = u"C:\\spool";

  // The bytes of a file of the simulated drive.
  static std::vector<uint8_t> FileOnDrive(const std::string& name) {
    std::vector<uint8_t> bytes;
    FILE* file = plat::fopen(name.c_str(), "rb");
    for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    if (file != nullptr) std::fclose(file);
    return bytes;
  }

  static std::unique_ptr<GCommandCompositeOnDisk> NewPage() {
    return GCommandCompositeOnDisk::CreateUnique(OLWString(kSpool), OLWString(u"pg"));
  }

  // A page start, `graphics` rectangles whose left edges count from `first`, a page end.
  static void FillPage(GCommandCompositeOnDisk& page, int16_t first, int graphics) {
    page.StoreObject(MCountedRef(new GPageStart()));
    for (int i = 0; i < graphics; ++i) {
      page.StoreObject(MCountedRef(new GRectangleGraphic(GRect{static_cast<int16_t>(first + i), 0, 9, 9}, nullptr, 0)));
    }
    page.StoreObject(MCountedRef(new GPageEnd()));
  }

  // The files left in the spool directory.
  static std::vector<std::u16string> SpoolFiles() {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"C:\\spool\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::u16string name(found.cFileName);
      if (name != u"." && name != u"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // The class ids of the page's records, in order.
  static std::vector<uint16_t> Records(GCommandCompositeOnDisk& page) {
    std::vector<uint16_t> classes;
    std::unique_ptr<MCountedPtrIterator> children(page.NewIterator());
    auto* stored = dynamic_cast<MNullIterator*>(children.get());
    while (stored != nullptr && stored->Advance()) {
      MCountedRef child;
      classes.push_back(stored->CurrentCounted(child) ? child->ClassId() : 0);
    }
    return classes;
  }

  // The rectangles the page holds, in order.
  static std::vector<GRect> Rectangles(GCommandCompositeOnDisk& page) {
    std::vector<GRect> rectangles;
    std::unique_ptr<MCountedPtrIterator> children(page.NewIterator());
    auto* stored = dynamic_cast<MNullIterator*>(children.get());
    while (stored != nullptr && stored->Advance()) {
      MCountedRef child;
      if (auto* rectangle = dynamic_cast<GRectangleGraphic*>(stored->CurrentCounted(child).Get())) {
        rectangles.push_back(rectangle->BoundingBox());
      }
    }
    return rectangles;
  }

  // The left edges of the rectangles the peripheral drew, in order.
  static std::vector<int16_t> Replay(GCommandCompositeOnDisk& page, RecordingPeripheral& device) {
    std::vector<int16_t> lefts;
    std::unique_ptr<MCountedPtrIterator> children(page.NewIterator());
    auto* stored = dynamic_cast<MNullIterator*>(children.get());
    while (stored != nullptr && stored->Advance()) {
      MCountedRef child;
      if (auto* rectangle = dynamic_cast<GRectangleGraphic*>(stored->CurrentCounted(child).Get())) {
        lefts.push_back(rectangle->BoundingBox().left);
      }
    }
    children.reset();
    PutPage(device, page);
    return lefts;
  }
};

TEST_F(CommandCompositeOnDiskTest, StoresCommandsOnlyAndKeepsTheStateAsRecord406) {
  auto page = NewPage();
  ASSERT_NE(page, nullptr);
  FillPage(*page, 0, 2);
  page->StoreObject(MCountedRef(new GState()));
  const std::vector<uint16_t> commands = {709, 659, 659, 710};
  EXPECT_EQ(Records(*page), commands) << "a state offered directly is refused";
  MCountedRef first(new GState(1));
  page->SetStateRef(first);
  MCountedRef second(new GState(2));
  second->Add(new GStringAttribute("kept", 5));
  page->SetStateRef(second);
  std::vector<uint16_t> withState = commands;
  withState.push_back(GState::kClassId);
  EXPECT_EQ(Records(*page), withState) << "the new state replaces the one before";
  MCountedRef held = page->GetStateRef();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->Id(), GCommandCompositeOnDisk::kStateRecordId);
  EXPECT_NE(held->FindById(5), nullptr) << "the second state";
  EXPECT_EQ(Records(*page), withState) << "reading it takes nothing out";
  EXPECT_NE(page->AsComposite(), nullptr);
  EXPECT_EQ(page->Execute(nullptr), 0);
}

TEST_F(CommandCompositeOnDiskTest, AThousandPagesSpooledAndReplayedInOrderLeaveNoFileAndAFailedWriteIsRefused) {
  constexpr int kPages = 1000;
  constexpr int kFailing = 500;
  std::vector<std::unique_ptr<GCommandCompositeOnDisk>> pages;
  for (int n = 0; n < kPages; ++n) {
    auto page = NewPage();
    ASSERT_NE(page, nullptr) << n;
    if (n == kFailing) Faults().Fail(plat::FileFaults::Kind::Write, 1000);
    FillPage(*page, static_cast<int16_t>(n), 1);
    page->Close();
    Faults().Fail(plat::FileFaults::Kind::Write, 0);
    if (page->HadError() != 0) {
      EXPECT_EQ(n, kFailing);
      continue;  // the filter refuses the page: its file goes with it
    }
    pages.push_back(std::move(page));
  }
  ASSERT_EQ(pages.size(), static_cast<size_t>(kPages - 1));
  EXPECT_EQ(SpoolFiles().size(), pages.size()) << "the refused page left no file";

  RecordingPeripheral device;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int n = static_cast<int>(i < kFailing ? i : i + 1);
    ASSERT_EQ(Replay(*pages[i], device), std::vector<int16_t>{static_cast<int16_t>(n)}) << "page " << n;
  }
  const std::vector<std::string> onePage = {"StartPage", "DrawRectangle", "EndPage"};
  ASSERT_EQ(device.calls.size(), onePage.size() * pages.size());
  EXPECT_TRUE(std::equal(onePage.begin(), onePage.end(), device.calls.end() - 3));
  pages.clear();
  EXPECT_TRUE(SpoolFiles().empty());
}

// A page is written a group of commands at a time, yet its file holds the very bytes of
// a composite that writes each command as it comes: the same commands stored into a
// plain on-disk composite give the same file, byte for byte.
TEST_F(CommandCompositeOnDiskTest, APageWrittenInGroupsHoldsTheBytesOfOneWrittenCommandByCommand) {
  std::vector<MCountedRef> commands;
  commands.emplace_back(new GPageStart());
  for (int i = 0; i < 3000; ++i) {
    commands.emplace_back(new GRectangleGraphic(GRect{static_cast<int16_t>(i % 500), 0, 9, 9}, nullptr, i));
  }
  commands.emplace_back(new GPageEnd());
  auto page = NewPage();
  ASSERT_NE(page, nullptr);
  for (const MCountedRef& command : commands) page->StoreObject(command);
  page->Close();
  ASSERT_EQ(page->HadError(), 0);
  const std::vector<uint8_t> grouped = FileOnDrive(std::string(page->Records().Name().Data()));
  const char* plainName = "C:\\spool\\plain.bin";
  {
    MPersistentCompositeOnDisk plain(OLWString(plainName, OLWString::ascii), 1, 0);
    for (const MCountedRef& command : commands) plain.StoreObject(command);
    plain.Close();
    ASSERT_EQ(plain.HasError(), 0);
    EXPECT_EQ(FileOnDrive(plainName), grouped);
  }
  EXPECT_GT(grouped.size(), 100000u) << "more than the file buffers: runs went out before the close";
}

TEST_F(CommandCompositeOnDiskTest, AChangedChildIsStoredBackAndAnUnchangedOneIsNot) {
  auto page = NewPage();
  FillPage(*page, 10, 3);
  page->Close();
  const std::string name(page->Records().Name().Data());
  const std::vector<uint8_t> spooled = FileOnDrive(name);
  RewritingPeripheral device;
  PutPage(device, *page);
  EXPECT_EQ(page->Changed(), 0) << "nothing came back changed";
  EXPECT_EQ(FileOnDrive(name), spooled) << "a replay that changes nothing leaves the file as spooled";
  device.rewrite = 11;
  PutPage(device, *page);
  EXPECT_EQ(page->Changed(), 1);
  RecordingPeripheral plain;
  std::vector<int16_t> lefts;
  std::unique_ptr<MCountedPtrIterator> children(page->NewIterator());
  auto* stored = dynamic_cast<MNullIterator*>(children.get());
  ASSERT_NE(stored, nullptr);
  std::vector<GRect> rectangles;
  while (stored->Advance()) {
    MCountedRef child;
    if (auto* rectangle = dynamic_cast<GRectangleGraphic*>(stored->CurrentCounted(child).Get())) {
      rectangles.push_back(rectangle->BoundingBox());
    }
  }
  EXPECT_EQ(rectangles, (std::vector<GRect>{{10, 0, 9, 9}, {11, 0, 99, 99}, {12, 0, 9, 9}}));
}

// Repeats of a page read its file until one of them writes: the one that writes while
// others still read it takes a copy of its own (a direct write, or a child stored back in
// the middle of a walk, which goes on in the copy from the same record), the file the
// others read stays as spooled, the last one on it writes it in place, and every file goes
// with the last entry on it.
TEST_F(CommandCompositeOnDiskTest, RepeatsReadThePagesFileUntilTheyWriteAndThenTakeACopyOfTheirOwn) {
  auto page = NewPage();
  FillPage(*page, 10, 3);
  page->Close();
  const std::string name(page->Records().Name().Data());
  const std::vector<uint8_t> spooled = FileOnDrive(name);
  std::unique_ptr<GCommandCompositeOnDisk> repeat = page->Repeat();
  std::unique_ptr<GCommandCompositeOnDisk> last = page->Repeat();
  EXPECT_EQ(SpoolFiles().size(), 1u);
  EXPECT_TRUE(repeat->ReplaceStoredByClassId(GPageEnd::kClassId, MCountedRef(new GPageEnd()).Get()));
  repeat->Close();
  EXPECT_EQ(SpoolFiles().size(), 2u);
  EXPECT_EQ(FileOnDrive(name), spooled);

  RewritingPeripheral device;
  device.rewrite = 11;
  PutPage(device, *page);
  EXPECT_EQ(page->HadError(), 0);
  EXPECT_EQ(SpoolFiles().size(), 3u);
  EXPECT_EQ(FileOnDrive(name), spooled);
  EXPECT_EQ(Rectangles(*page), (std::vector<GRect>{{10, 0, 9, 9}, {11, 0, 99, 99}, {12, 0, 9, 9}}));
  EXPECT_EQ(Rectangles(*last), (std::vector<GRect>{{10, 0, 9, 9}, {11, 0, 9, 9}, {12, 0, 9, 9}}));
  EXPECT_EQ(Records(*repeat), Records(*last));

  PutPage(device, *last);
  EXPECT_EQ(SpoolFiles().size(), 3u) << "the last entry on the file writes it in place";
  EXPECT_NE(FileOnDrive(name), spooled);
  page.reset();
  repeat.reset();
  EXPECT_EQ(SpoolFiles().size(), 1u);
  last.reset();
  EXPECT_TRUE(SpoolFiles().empty());
}

// A damaged spool file may hold a page that names the file itself: replaying it must end.
TEST_F(CommandCompositeOnDiskTest, APageStoredInsideItsOwnFileIsNotWalkedAgain) {
  const OLWString name(u"C:\\spool\\self.cpg");
  auto page = std::make_unique<GCommandCompositeOnDisk>(name, 1, 0);
  page->StoreObject(MCountedRef(new GPageStart()));
  page->StoreObject(MCountedRef(new GCommandCompositeOnDisk(OLWString(u"C:\\SPOOL\\SELF.CPG"), 0, 0)));
  page->StoreObject(MCountedRef(new GPageEnd()));
  page->Close();
  RecordingPeripheral device;
  PutPage(device, *page);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"StartPage", "EndPage"}));
  EXPECT_EQ(Records(*page).size(), 3u) << "walked again once the first walk ended";
}

TEST_F(CommandCompositeOnDiskTest, IteratingReloadsTheJobsFontsOnlyForACompleteSpoolDescription) {
  InstalledServices services;
  ReloadingJobDriver driver(0x1A2B);
  services.directory.drivers[0x1A2B] = &driver;
  struct Case {
    const char* name;
    const char* spoolFile;
    const char* handle;
    bool reloads;
  };
  const Case cases[] = {
      {"complete", "C:\\spool\\fonts.fnt", "1a2b", true},
      {"upper-case handle", "C:\\spool\\fonts.fnt", "1A2B", true},
      {"no handle", "C:\\spool\\fonts.fnt", nullptr, false},
      {"empty handle", "C:\\spool\\fonts.fnt", "", false},
      {"handle of no job", "C:\\spool\\fonts.fnt", "77", false},
      {"handle not hexadecimal", "C:\\spool\\fonts.fnt", "1a2g", false},
      {"handle too long", "C:\\spool\\fonts.fnt", "000001a2b", false},
      {"no spool file", nullptr, "1a2b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.reloaded.clear();
    auto page = NewPage();
    auto* description = new GState();
    if (c.spoolFile != nullptr) description->Add(new GStringAttribute(c.spoolFile, 407));
    if (c.handle != nullptr) description->Add(new GStringAttribute(c.handle, 408));
    page->SetState(description);
    FillPage(*page, 0, 1);
    delete page->NewIterator();
    if (c.reloads) {
      ASSERT_EQ(driver.reloaded, std::vector<std::u16string>{u"C:\\spool\\fonts.fnt"});
      EXPECT_TRUE(driver.lockHeld);
    } else {
      EXPECT_TRUE(driver.reloaded.empty());
    }
  }
  EXPECT_FALSE(PageSpoolLock::IsHeld());
}

// A page keeps its font file's extension as a small number; past the extensions that
// numbers cover, a page holds its description at once. Either way each page names its
// own font file and handle.
TEST_F(CommandCompositeOnDiskTest, EveryPageNamesItsOwnFontFileHoweverManyExtensionsThereAre) {
  auto page = NewPage();
  ASSERT_NE(page, nullptr);
  const OLCString pageFile = page->Records().Name();
  const std::string stem(pageFile.Data(), pageFile.Length() - 4);
  auto text = [](MPersistentObject* description, int32_t id) {
    auto* attribute = dynamic_cast<GStringAttribute*>(description->FindById(id));
    return attribute != nullptr ? std::string(attribute->Value().Data()) : std::string("(none)");
  };
  for (int i = 0; i < 300; ++i) {
    const std::string number = std::to_string(i);
    const std::u16string extension = u".x" + std::u16string(number.begin(), number.end());
    page->DescribeSpool(static_cast<uint32_t>(0x100 + i), extension.c_str());
    MPersistentObject* description = page->SpoolDescription();
    ASSERT_NE(description, nullptr);
    char handle[16];
    std::snprintf(handle, sizeof handle, "%x", 0x100 + i);
    EXPECT_EQ(text(description, GCommandCompositeOnDisk::kFontSpoolFileId), stem + ".x" + number);
    EXPECT_EQ(text(description, GCommandCompositeOnDisk::kJobDriverHandleId), handle);
  }
}

// A spooled page keeps its description as the job driver's handle and the font file's
// extension; it reloads, compares and saves as the page holding the description state.
TEST_F(CommandCompositeOnDiskTest, ASpoolDescriptionKeptAsValuesActsAsTheDescriptionState) {
  InstalledServices services;
  ReloadingJobDriver driver(0x1A2B);
  services.directory.drivers[0x1A2B] = &driver;
  auto described = NewPage();
  ASSERT_NE(described, nullptr);
  described->DescribeSpool(0x1A2B, u".fnt");
  FillPage(*described, 0, 2);
  described->Close();
  const OLCString& pageFile = described->Records().Name();
  const std::string fontFile = std::string(pageFile.Data(), pageFile.Length() - 4) + ".fnt";
  ASSERT_EQ(pageFile.Data() + pageFile.Length() - 4, std::string(".tmp"));

  // The state a page got before: the font file and the handle as texts.
  GCommandCompositeOnDisk withState(*described);
  auto* description = new GGraphicBundle();
  description->Add(new GStringAttribute(fontFile.c_str(), GCommandCompositeOnDisk::kFontSpoolFileId));
  description->Add(new GStringAttribute("1a2b", GCommandCompositeOnDisk::kJobDriverHandleId));
  withState.SetState(description);

  delete described->NewIterator();
  ASSERT_EQ(driver.reloaded.size(), 1u);
  EXPECT_EQ(std::string(driver.reloaded[0].begin(), driver.reloaded[0].end()), fontFile);

  auto saved = [](const GCommandCompositeOnDisk& page) {
    OLMemoryStreamBuf sink;
    {
      OLBinaryOutStream out(sink);
      OLSaveObject(out, &page);
    }
    return sink.Bytes();
  };
  GCommandCompositeOnDisk other(*described);
  described->Close();
  withState.Close();
  other.Close();
  const std::vector<uint8_t> savedWithValues = saved(*described);
  // Objects are numbered as they are made: the state built by the save has other numbers.
  MPersistentObject* built = described->SpoolDescription();
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->IsEquivalentTo(description));
  description->SetSerialNumber(built->SerialNumber());
  for (const int32_t id : {GCommandCompositeOnDisk::kFontSpoolFileId, GCommandCompositeOnDisk::kJobDriverHandleId}) {
    description->FindById(id)->SetSerialNumber(built->FindById(id)->SerialNumber());
  }
  EXPECT_EQ(savedWithValues, saved(withState));
  EXPECT_TRUE(other.IsEquivalentTo(&withState));
  EXPECT_EQ(other.StoredSize(), withState.StoredSize());
}

TEST_F(CommandCompositeOnDiskTest, ASavedPageNamesItsFileAndACopyOrRestoredPageReadsItsRecords) {
  // Kept when its composites go, so that every restored copy finds it.
  auto page = std::make_unique<GCommandCompositeOnDisk>(OLWString(u"C:\\spool\\kept.cpg"), 0, 0);
  FillPage(*page, 0, 2);
  page->Close();
  const std::vector<uint16_t> records = Records(*page);
  for (auto restore : {&model::test::StreamRoundTrip<OLBinaryOutStream, OLBinaryInStream>,
                       &model::test::StreamRoundTrip<OLTextOutStream, OLTextInStream>}) {
    std::unique_ptr<MPersistentObject> restored(restore(page.get()));
    auto* spooled = dynamic_cast<GCommandCompositeOnDisk*>(restored.get());
    ASSERT_NE(spooled, nullptr);
    EXPECT_EQ(Records(*spooled), records);
    spooled->Close();
    EXPECT_TRUE(spooled->IsEquivalentTo(page.get())) << "both closed on the same file";
  }
  std::unique_ptr<GCommandCompositeOnDisk> copy(static_cast<GCommandCompositeOnDisk*>(page->CreateCopy()));
  EXPECT_EQ(Records(*copy), records);
  copy->Close();
  EXPECT_TRUE(copy->IsEquivalentTo(page.get()));
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    OLSaveObjectToFile(file, page.get());
  }
  EXPECT_EQ(FileBytes().size(), page->RecursiveStoredSize());
  for (uint16_t id : {606, 601, 751}) EXPECT_TRUE(page->IsDerivedFrom(id));
}

TEST_F(CommandCompositeOnDiskTest, TwoJobsOnTwoThreadsSpoolIntoFilesOfTheirOwn) {
  std::vector<std::unique_ptr<GCommandCompositeOnDisk>> pages[2];
  std::thread jobs[2];
  for (int job = 0; job < 2; ++job) {
    jobs[job] = std::thread([&, job] {
      for (int n = 0; n < 50; ++n) {
        auto page = NewPage();
        if (page == nullptr) return;
        FillPage(*page, static_cast<int16_t>(job * 1000 + n), 2);
        page->Close();
        pages[job].push_back(std::move(page));
      }
    });
  }
  for (auto& job : jobs) job.join();
  ASSERT_EQ(pages[0].size(), 50u);
  ASSERT_EQ(pages[1].size(), 50u);
  EXPECT_EQ(SpoolFiles().size(), 100u);
  RecordingPeripheral device;
  for (int job = 0; job < 2; ++job) {
    for (int n = 0; n < 50; ++n) {
      const int16_t left = static_cast<int16_t>(job * 1000 + n);
      EXPECT_EQ(Replay(*pages[job][n], device), (std::vector<int16_t>{left, static_cast<int16_t>(left + 1)}));
    }
  }
  pages[0].clear();
  pages[1].clear();
  EXPECT_TRUE(SpoolFiles().empty());
}

// Spool files whose B-tree holds keys out of order across its nodes (found by the
// spooled-page fuzz target). Where the keys of stored-back children went, and so what the
// next replay saw, depended on their serial numbers, which come from a counter of the
// process: one file replayed alike six times and then gave more commands, another lost its
// page start on its first run. The damage is found when the file opens, every time.
TEST_F(CommandCompositeOnDiskTest, ADamagedSpoolFileReplaysTheSameEveryTimeInOneProcessAndIsLeftAsItWas) {
  struct Outcome {
    std::vector<std::string> calls;
    int32_t error = 0;
    bool operator==(const Outcome&) const = default;
  };
  const char* kDamaged = "C:\\spool\\damaged.cpg";
  auto replayTwice = [&] {
    std::vector<Outcome> outcomes;
    for (int pass = 0; pass < 2; ++pass) {
      // The replay's error command holds the page it failed.
      GCommandRef held(new GCommandCompositeOnDisk(OLWString(kDamaged, OLWString::ascii), 0, 0));
      auto& page = static_cast<GCommandCompositeOnDisk&>(*held.Get());
      AlternateRewritingPeripheral device;
      GCommandRef result(device.PutCommand(held.Get()));
      EXPECT_EQ(result->ClassId(), GErrorCommand::kClassId) << "the damage fails the replay";
      int32_t error = page.HadError();
      page.Close();
      outcomes.push_back({device.calls, error != 0 ? error : page.HadError()});
    }
    return outcomes;
  };
  for (const char* input : {"history-1", "history-2", "crash-19b27cf78b7a33f917aac4a43f18adc1de1d3c36"}) {
    SCOPED_TRACE(input);
    const std::vector<uint8_t> bytes =
        ::test::ReadHostFileBytes(std::filesystem::path(::test::TestSourceDir()) / "../fuzz/corpus/SpooledPageFuzzer" / input);
    ASSERT_FALSE(bytes.empty());
    std::vector<Outcome> first;
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE(run);
      static_cast<void>(plat::remove(kDamaged));
      FILE* out = plat::fopen(kDamaged, "wb");
      ASSERT_NE(out, nullptr);
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
      std::fclose(out);
      const std::vector<Outcome> outcomes = replayTwice();
      if (run == 0) first = outcomes;
      EXPECT_EQ(outcomes, first);
      EXPECT_NE(outcomes[0].error, 0) << "the damage is reported";
      EXPECT_EQ(outcomes[0], outcomes[1]);
      FILE* in = plat::fopen(kDamaged, "rb");
      ASSERT_NE(in, nullptr);
      std::vector<uint8_t> after(bytes.size() + 1);
      after.resize(std::fread(after.data(), 1, after.size(), in));
      std::fclose(in);
      EXPECT_EQ(after, bytes) << "a damaged file is left as it was";
    }
  }
}

// A spooled page's file is a stored format: a page of every kind of record the filters
// write (its spool description, the page start, a null command, graphics of two kinds,
// enough of them that the file's buffers go out before the close, and the page end),
// with serial numbers set rather than drawn from the process's counter, leaves the very
// bytes pinned here.
TEST_F(CommandCompositeOnDiskTest, ASpooledPageLeavesThePinnedFileImage) {
  int32_t serial = 0x100;
  auto numbered = [&serial](MPersistentObject* object) {
    object->SetSerialNumber(serial++);
    return MCountedRef(object);
  };
  // The page start and end come with states of their own.
  auto withState = [&](GCommand* command) {
    command->GetState()->SetSerialNumber(serial++);
    return numbered(command);
  };
  auto page = NewPage();
  ASSERT_NE(page, nullptr);
  auto* description = new GGraphicBundle();
  description->Add(numbered(new GStringAttribute("C:\\spool\\1.fnt", GCommandCompositeOnDisk::kFontSpoolFileId)).Get());
  description->Add(numbered(new GStringAttribute("51", GCommandCompositeOnDisk::kJobDriverHandleId)).Get());
  page->SetStateRef(numbered(description));
  page->StoreObject(withState(new GPageStart()));
  page->StoreObject(numbered(new GNullCommand()));
  const GPoint points[] = {{1, 2}, {300, -4}, {-5, 600}, {7, 8}};
  for (int i = 0; i < 2500; ++i) {
    const auto at = static_cast<int16_t>(i % 700);
    page->StoreObject(numbered(new GRectangleGraphic(GRect{at, 2, static_cast<int16_t>(at + 9), 50}, nullptr, i)));
    if (i % 10 == 0) page->StoreObject(numbered(new GPolygonGraphic({true, points, 4}, nullptr, i)));
  }
  page->StoreObject(withState(new GPageEnd()));
  const std::string name(page->Records().Name().Data());
  page->Close();
  ASSERT_EQ(page->HadError(), 0);
  const std::vector<uint8_t> bytes = FileOnDrive(name);
  EXPECT_EQ(bytes.size(), 394072u);
  EXPECT_EQ(plat::test::Sha256Hex(bytes), "f90e9f7a5ad49c0a41af2fd809b702b5d44d81f17ac5b8954a77fddd0eb55aec");
}

}  // namespace
}  // namespace pipeline::test
