/*
 * Follows the font database of a job driver through construction, flushing, reuse, rebinding and
 * destruction, along with the spool files saved from it. PrepareForReuse leaves the driver without
 * a database, and BindToPrinter gives it one again. Spool files written by a database do not
 * outlast a flush, a rebinding or the driver itself.
 */
#include <gtest/gtest.h>

#include "JobDriverFixture.h"
#include "ol/disk/OLBinaryFile.h"
#include "writers/fonts/GFontDatabase.h"

namespace driver::test {
namespace {

TEST_F(JobDriverTest, TheDriverOwnsAFontDatabaseFromConstructionToReuse) {
  GFontDatabase* database = driver_->GetFontDatabase();
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->Owner(), driver_.get());
  EXPECT_EQ(static_cast<pipeline::JobDriver&>(*driver_).GetFontDatabase(), database);

  driver_->PrepareForReuse();
  EXPECT_EQ(driver_->GetFontDatabase(), nullptr);
  driver_->FlushFontDatabase();  // nothing to flush

  // Even a null printer key yields a new database, owned by the same driver.
  driver_->BindToPrinter(nullptr);
  ASSERT_NE(driver_->GetFontDatabase(), nullptr);
  EXPECT_EQ(driver_->GetFontDatabase()->Owner(), driver_.get());
}

TEST_F(JobDriverTest, FlushingAndRebindingDeleteTheFontSpoolFilesWritten) {
  // No font has been added, and saving still reports 1 and creates the file.
  ASSERT_EQ(driver_->GetFontDatabase()->SaveToSpoolFile(u"C:\\job1.fnt"), 1);
  ASSERT_TRUE(OLBinaryFile::FileExists("C:\\job1.fnt"));
  driver_->FlushFontDatabase();
  EXPECT_FALSE(OLBinaryFile::FileExists("C:\\job1.fnt"));
  EXPECT_TRUE(driver_->GetFontDatabase()->WrittenFiles().empty());

  ASSERT_EQ(driver_->GetFontDatabase()->SaveToSpoolFile(u"C:\\job2.fnt"), 1);
  driver_->BindToPrinter(nullptr);
  EXPECT_FALSE(OLBinaryFile::FileExists("C:\\job2.fnt"));

  ASSERT_EQ(driver_->GetFontDatabase()->SaveToSpoolFile(u"C:\\job3.fnt"), 1);
  // Destroying the driver is the third way to remove a written file, after flushing and rebinding.
  driver_.reset();
  EXPECT_FALSE(OLBinaryFile::FileExists("C:\\job3.fnt"));
}

TEST_F(JobDriverTest, ASpooledPageReloadsTheDatabaseFromItsFontSpoolFile) {
  ASSERT_EQ(driver_->GetFontDatabase()->SaveToSpoolFile(u"C:\\page.fnt"), 1);
  pipeline::JobDriver& seen = *driver_;
  EXPECT_EQ(seen.ReloadFontDatabase(OLWString(u"C:\\page.fnt")), 1);
  EXPECT_EQ(seen.ReloadFontDatabase(OLWString(u"C:\\missing.fnt")), 0);
  driver_->PrepareForReuse();
  EXPECT_EQ(seen.ReloadFontDatabase(OLWString(u"C:\\page.fnt")), 0) << "no database to load";
}

}  // namespace
}  // namespace driver::test
