#include "writers/fonts/GFontDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FontTestSupport.h"
#include "JobDriverDouble.h"
#include "TestFont.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "platform/files/FileFaults.h"
#include "platform/files/Files.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/GTTFontFile.h"

namespace writers::fonts::test {
namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

class FontDatabaseTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    directory_.Register(driver_);
  }

  // A new font of the revision, held by the database (and by a proxy when `proxied`).
  TestFont* AddFont(uint32_t revision, bool proxied = false) {
    auto* font = new TestFont(SampleDescriptor(), GFontPlacement{}, 3);
    font->SetRevision(revision);
    font->MarkForSave();
    database_.AddEntry(*font);
    if (proxied) proxies_.push_back(std::make_unique<GDownloadableFontProxy>(font, &driver_));
    return font;
  }

  static Bytes FileBytes(const char* name) {
    OLBinaryFile file(name, "rb");
    Bytes bytes;
    unsigned char byte = 0;
    while (file.ReadValue(byte)) bytes.push_back(byte);
    return bytes;
  }
  static void WriteBytes(const char* name, const Bytes& bytes) {
    OLBinaryFile file(name, "wb");
    file.WriteValues(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(file.Close());
  }
  // The bytes of an object saved on its own, as a spool file holds each font.
  static Bytes ObjectBytes(const OLCollectable& object) {
    {
      OLBinaryFile file("C:\\object.bin", "wb");
      OLSaveObjectToFile(file, &object);
    }
    return FileBytes("C:\\object.bin");
  }

  ProviderMakerScope maker_;
  DirectoryScope directory_;
  JobDriverDouble driver_{0x51};
  GFontDatabase& database_ = driver_.Database();
  std::vector<std::unique_ptr<GDownloadableFontProxy>> proxies_;
};

TEST_F(FontDatabaseTest, EntriesCountTheDatabaseAsOneHolder) {
  TestFont* font = AddFont(4);
  database_.AddEntry(*font);
  EXPECT_EQ(database_.EntryCount(), 1U);
  EXPECT_EQ(font->Holders(), 1);
  EXPECT_EQ(database_.FindEntry(font->Key(), 5), nullptr);
  EXPECT_EQ(database_.FindEntry(font->Key() + 1, 0), nullptr);
  EXPECT_EQ(database_.FindEntry(font->Key(), 4), font);
  EXPECT_EQ(font->Holders(), 2);
  EXPECT_EQ(database_.RemoveEntry(font->Key()), font);
  EXPECT_FALSE(database_.ContainsEntry(font->Key()));
  EXPECT_EQ(font->Holders(), 2);  // the database's hold passed to the caller
  font->DropHolder();
  font->DropHolder();
  database_.AddEntry(*font);
  const uint32_t key = font->Key();
  EXPECT_EQ(database_.ReleaseEntry(key), 1);  // the last holder: deleted
  EXPECT_EQ(database_.ReleaseEntry(key), 0);
}

TEST_F(FontDatabaseTest, PurgeKeepsFontsThatSomethingElseHolds) {
  TestFont* shared = AddFont(1, true);
  TestFont* alone = AddFont(1);
  const uint32_t aloneKey = alone->Key();
  database_.PurgeAll();
  EXPECT_TRUE(database_.ContainsEntry(shared->Key()));
  EXPECT_FALSE(database_.ContainsEntry(aloneKey));
  EXPECT_EQ(shared->Holders(), 2);
}

TEST_F(FontDatabaseTest, ASpoolFileHoldsThePoolSectionAndTheMarkedFonts) {
  TestFont* font = AddFont(2, true);
  AddFont(1, true)->ClearSaveMark();
  Bytes expected;
  Put(expected, 0);  // the pool's section: no records
  Put(expected, 1);  // one marked font
  Put(expected, font->Key());
  const Bytes fontBytes = ObjectBytes(*font);
  expected.insert(expected.end(), fontBytes.begin(), fontBytes.end());
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\page.fnt"), 1);
  EXPECT_EQ(FileBytes("C:\\page.fnt"), expected);
  EXPECT_FALSE(font->IsMarkedForSave());

  // Nothing marked since: a second file of two empty sections.
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\page2.fnt"), 1);
  EXPECT_EQ(FileBytes("C:\\page2.fnt"), Bytes(8, 0));
  EXPECT_EQ(database_.WrittenFiles().size(), 2U);
}

TEST_F(FontDatabaseTest, ASavedFontThatOnlyTheDatabaseHeldGoesAfterTheSave) {
  TestFont* kept = AddFont(1, true);
  const uint32_t goneKey = AddFont(1)->Key();
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\page.fnt"), 1);
  EXPECT_FALSE(database_.ContainsEntry(goneKey));
  EXPECT_TRUE(database_.ContainsEntry(kept->Key()));
}

// The writes of a spool file reach the disk when it is flushed; a failure there was once
// answered as a saved file, and the fonts it should hold were dropped from memory.
TEST_F(FontDatabaseTest, AFileThatCannotBeWrittenFailsTheSaveAndKeepsTheFonts) {
  const uint32_t key = AddFont(1)->Key();
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 1);
  EXPECT_EQ(database_.SaveToSpoolFile(u"C:\\page.fnt"), 0);
  EXPECT_TRUE(database_.ContainsEntry(key));
  // The name is kept, so that the reset deletes what was made of the file.
  ASSERT_EQ(database_.WrittenFiles().size(), 1U);
  database_.Reset();
  EXPECT_FALSE(OLBinaryFile::FileExists("C:\\page.fnt"));
}

TEST_F(FontDatabaseTest, AFileThatCannotBeMadeFailsAndIsNotRecorded) {
  EXPECT_EQ(database_.SaveToSpoolFile(u"C:\\missing\\dir\\page.fnt"), 0);
  EXPECT_TRUE(database_.WrittenFiles().empty());
}

// A spool file of the pairs given: an empty pool section, then each key with its object.
Bytes SpoolFile(const std::vector<std::pair<uint32_t, Bytes>>& pairs) {
  Bytes bytes;
  Put(bytes, 0);
  Put(bytes, static_cast<uint32_t>(pairs.size()));
  for (const auto& [key, object] : pairs) {
    Put(bytes, key);
    bytes.insert(bytes.end(), object.begin(), object.end());
  }
  return bytes;
}

TEST_F(FontDatabaseTest, ALoadedFileBringsTheFontsBackForTheProxies) {
  TestFont* font = AddFont(3, true);
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\page.fnt"), 1);

  JobDriverDouble replay(0x52);
  GFontDatabase& other = replay.Database();
  ASSERT_EQ(other.LoadFromSpoolFile(u"C:\\page.fnt"), 1);
  EXPECT_TRUE(other.LoadedFile() == u"C:\\page.fnt");
  GDownloadableFont* restored = other.FindEntry(font->Key(), 3);
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, font);
  EXPECT_TRUE(restored->IsEquivalentTo(font));
  EXPECT_EQ(restored->Holders(), 2);
  restored->DropHolder();

  // The file loaded last is not read again, even when it has gone from the disk.
  ASSERT_EQ(other.ReleaseEntry(font->Key()), 1);
  DeleteFileA("C:\\page.fnt");
  EXPECT_EQ(other.LoadFromSpoolFile(u"C:\\page.fnt"), 1);
  EXPECT_EQ(other.EntryCount(), 0U);

  // A file that cannot be opened changes nothing.
  EXPECT_EQ(other.LoadFromSpoolFile(u"C:\\none.fnt"), 0);
  EXPECT_TRUE(other.LoadedFile() == u"C:\\page.fnt");
}

TEST_F(FontDatabaseTest, ADamagedFileFailsKeepingWhatWasHeldAndReadBeforeTheDamage) {
  TestFont* held = AddFont(1, true);
  TestFont first(SampleDescriptor("First"), GFontPlacement{}, 0);
  TestFont second(SampleDescriptor("Second"), GFontPlacement{}, 0);
  ASSERT_EQ(database_.LoadFromSpoolFile(u"C:\\none.fnt"), 0);
  WriteBytes("C:\\good.fnt", SpoolFile({}));
  ASSERT_EQ(database_.LoadFromSpoolFile(u"C:\\good.fnt"), 1);

  Bytes damaged = SpoolFile({{first.Key(), ObjectBytes(first)}, {second.Key(), ObjectBytes(second)}});
  damaged.resize(damaged.size() - 10);
  WriteBytes("C:\\damaged.fnt", damaged);
  EXPECT_EQ(database_.LoadFromSpoolFile(u"C:\\damaged.fnt"), 0);
  EXPECT_TRUE(database_.LoadedFile().IsEmpty());
  EXPECT_TRUE(database_.ContainsEntry(held->Key()));
  EXPECT_TRUE(database_.ContainsEntry(first.Key()));
  EXPECT_FALSE(database_.ContainsEntry(second.Key()));
  EXPECT_EQ(held->Holders(), 2);
}

// A spool file this database wrote loads only as it was written: another program's change
// is refused whole, even another job's spool file of the same size put in its place, which
// reads well, and what the database holds stays as it was.
TEST_F(FontDatabaseTest, AFileChangedSinceThisDatabaseWroteItIsRefused) {
  AddFont(2, true);
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\page.fnt"), 1);
  const Bytes written = FileBytes("C:\\page.fnt");
  Bytes foreign;
  {
    JobDriverDouble otherJob(0x52);
    auto* font = new TestFont(SampleDescriptor(), GFontPlacement{}, 3);
    font->SetRevision(2);
    font->MarkForSave();
    otherJob.Database().AddEntry(*font);
    ASSERT_EQ(otherJob.Database().SaveToSpoolFile(u"C:\\other.fnt"), 1);
    foreign = FileBytes("C:\\other.fnt");
  }
  ASSERT_EQ(foreign.size(), written.size());
  ASSERT_NE(foreign, written);
  const uint32_t entries = database_.EntryCount();

  WriteBytes("C:\\page.fnt", foreign);
  EXPECT_EQ(database_.LoadFromSpoolFile(u"C:\\page.fnt"), 0);
  EXPECT_EQ(database_.EntryCount(), entries);
  WriteBytes("C:\\page.fnt", written);
  EXPECT_EQ(database_.LoadFromSpoolFile(u"C:\\page.fnt"), 1);

  // The same bytes under a name this database did not write load.
  WriteBytes("C:\\copy.fnt", foreign);
  EXPECT_EQ(database_.LoadFromSpoolFile(u"C:\\copy.fnt"), 1);
  EXPECT_EQ(database_.EntryCount(), entries + 1);
}

TEST_F(FontDatabaseTest, ValuesThatAreNoFontOfTheirKeyFailTheLoadAndAreDropped) {
  TestFont font(SampleDescriptor(), GFontPlacement{}, 0);
  const GDeviceFontDescription deviceFont;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"C:\\foreign.fnt", SpoolFile({{font.Key(), ObjectBytes(deviceFont)}})},
      {"C:\\rekeyed.fnt", SpoolFile({{font.Key() + 100, ObjectBytes(font)}})},
      {"C:\\records.fnt", [&] {
         Bytes bytes = SpoolFile({});
         bytes[0] = 1;  // a pool record, with no pool to take it
         return bytes;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(c.name, c.file);
    EXPECT_EQ(database_.LoadFromSpoolFile(OLWString(c.name, OLWString::ascii)), 0);
    EXPECT_EQ(database_.EntryCount(), 0U);
  }
}

TEST_F(FontDatabaseTest, ARestoredCopyMeetingAPresentFontKeepsTheNewerRevision) {
  TestFont* present = AddFont(4, true);
  auto copyAt = [&](uint32_t revision) {
    TestFont copy(*present);
    copy.SetRevision(revision);
    return ObjectBytes(copy);
  };
  // An older copy is dropped.
  WriteBytes("C:\\older.fnt", SpoolFile({{present->Key(), copyAt(3)}}));
  ASSERT_EQ(database_.LoadFromSpoolFile(u"C:\\older.fnt"), 1);
  EXPECT_EQ(database_.FindEntry(present->Key(), 0), present);
  present->DropHolder();
  EXPECT_EQ(present->tookOverRevision, 0U);
  // A newer copy is merged into a font that others hold too.
  WriteBytes("C:\\newer.fnt", SpoolFile({{present->Key(), copyAt(7)}}));
  ASSERT_EQ(database_.LoadFromSpoolFile(u"C:\\newer.fnt"), 1);
  EXPECT_EQ(database_.FindEntry(present->Key(), 7), present);
  present->DropHolder();
  EXPECT_EQ(present->tookOverRevision, 7U);
  EXPECT_EQ(present->Holders(), 2);
}

TEST_F(FontDatabaseTest, ANewerCopyReplacesOneOnlyTheDatabaseHolds) {
  TestFont font(SampleDescriptor(), GFontPlacement{}, 0);
  auto at = [&](uint32_t revision) {
    font.SetRevision(revision);
    return ObjectBytes(font);
  };
  WriteBytes("C:\\twice.fnt", SpoolFile({{font.Key(), at(2)}, {font.Key(), at(5)}, {font.Key(), at(4)}}));
  ASSERT_EQ(database_.LoadFromSpoolFile(u"C:\\twice.fnt"), 1);
  GDownloadableFont* kept = database_.FindEntry(font.Key(), 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Revision(), 5U);
  EXPECT_EQ(kept->Holders(), 2);
  kept->DropHolder();
}

TEST_F(FontDatabaseTest, StreamsCarryTheSameSectionsWithoutThePurge) {
  const uint32_t key = AddFont(6)->Key();
  OLMemoryStreamBuf sink;
  {
    OLBinaryOutStream out(sink);
    ASSERT_EQ(database_.SaveToStream(out), 1);
  }
  EXPECT_TRUE(database_.ContainsEntry(key));
  JobDriverDouble replay(0x53);
  OLMemoryStreamBuf source(sink.Bytes());
  OLBinaryInStream in(source);
  ASSERT_EQ(replay.Database().RestoreFromStream(in), 1);
  EXPECT_TRUE(replay.Database().ContainsEntry(key));
}

TEST_F(FontDatabaseTest, ResetDropsTheFontsAndDeletesEveryFileWritten) {
  TestFont* held = AddFont(1, true);
  AddFont(1);
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\a.fnt"), 1);
  ASSERT_EQ(database_.SaveToSpoolFile(u"C:\\b.fnt"), 1);
  WriteBytes("C:\\c.fnt", SpoolFile({}));
  ASSERT_EQ(database_.LoadFromSpoolFile(u"C:\\c.fnt"), 1);
  database_.Reset();
  EXPECT_EQ(database_.EntryCount(), 0U);
  EXPECT_EQ(held->Holders(), 1);
  EXPECT_FALSE(OLBinaryFile::FileExists("C:\\a.fnt"));
  EXPECT_FALSE(OLBinaryFile::FileExists("C:\\b.fnt"));
  EXPECT_TRUE(OLBinaryFile::FileExists("C:\\c.fnt"));  // not one of its own
  EXPECT_TRUE(database_.LoadedFile().IsEmpty());
}

using FontDatabasePoolTest = ::fonts::test::FontPoolTest;

// The pool's section carries the TrueType records the job registered; the job that loads
// them holds a claim on them until its reset.
TEST_F(FontDatabasePoolTest, SpoolFilesCarryTheJobsRecordsAndTheResetWithdrawsTheClaims) {
  JobDriverDouble writer(0x61);
  {
    auto handle = pool_->CreateHandle(SmallRecord(9).release());
    ASSERT_EQ(handle->Register(0x61), 1);
    ASSERT_EQ(writer.Database().SaveToSpoolFile(u"C:\\pool.fnt"), 1);
  }
  ASSERT_EQ(pool_->Release(9), 1);
  ASSERT_FALSE(pool_->Contains(9));
  {
    OLBinaryFile file("C:\\pool.fnt", "rb");
    uint32_t count = 0;
    uint32_t key = 0;
    ASSERT_TRUE(file.ReadValue(count) && file.ReadValue(key));
    EXPECT_EQ(count, 1U);
    EXPECT_EQ(key, 9U);
  }

  JobDriverDouble replay(0x62);
  ASSERT_EQ(replay.Database().LoadFromSpoolFile(u"C:\\pool.fnt"), 1);
  EXPECT_TRUE(pool_->Contains(9));
  replay.Database().Reset();
  EXPECT_FALSE(pool_->Contains(9));
}

}  // namespace
}  // namespace writers::fonts::test
