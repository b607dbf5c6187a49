/*
 * Checks the proxies through which several owners share one downloadable font. Each proxy counts
 * as a holder, and so does the font's entry in the job driver's database; the count decides when
 * the font is deleted. Saving a proxy marks its font and enters it in that database. Restoring
 * finds the driver by its handle and then looks the font up there, so it yields a font only while
 * the driver is registered and the font is no older than when saved.
 */
#include "writers/fonts/GDownloadableFontProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobDriverDouble.h"
#include "TestFont.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "writers/fonts/GFontDatabase.h"

namespace writers::fonts::test {
namespace {

// The font starts without a holder, so the first proxy made from it takes over its deletion.
TestFont* NewFont(uint32_t flags = 0) {
  GFontPlacement placement;
  placement.flags = flags;
  return new TestFont(SampleDescriptor(), placement, 5);
}

TEST(GDownloadableFontProxyTest, TheLastProxyDeletesTheFontAndEarlierOnesClearItsDeviceHandle) {
  TestFont* font = NewFont();
  auto first = std::make_unique<GDownloadableFontProxy>(font, nullptr);
  auto copy = std::make_unique<GDownloadableFontProxy>(*first);
  EXPECT_EQ(font->Holders(), 2);
  EXPECT_EQ(copy->Font(), font);
  EXPECT_TRUE(copy->IsEquivalentTo(first.get()));
  first.reset();
  EXPECT_EQ(font->Holders(), 1);
  EXPECT_EQ(font->DeviceHandle(), 0);
  copy.reset();  // deletes the font (ASan checks)
}

// Every text graphic of a job holds its font through a proxy of its own; a count of 16
// bits would wrap and delete the font under the remaining holders.
TEST(GDownloadableFontProxyTest, MoreProxiesThanSixteenBitsCountKeepTheFont) {
  TestFont* font = NewFont();
  std::vector<GDownloadableFontProxy> proxies;
  proxies.reserve(40000);
  // 40000 is past 32767, the top of a signed 16-bit count.
  for (int i = 0; i < 40000; ++i) proxies.emplace_back(font, nullptr);
  EXPECT_EQ(font->Holders(), 40000);
  proxies.resize(1);
  EXPECT_EQ(font->Holders(), 1);
  EXPECT_EQ(proxies.front().Font()->Key(), font->Key());
}

TEST(GDownloadableFontProxyTest, RegistrationShortcutsSpareTheFont) {
  struct Case {
    uint32_t flags;
    int32_t ready;
    int32_t text;
    int32_t download;
    size_t fontCalls;
  };
  const Case cases[] = {
      {GFontPlacement::kNoDownload, 0, 1, 1, 0},  // needs no download: at once
      {0, 0, 0, 0, 0},                            // not ready
      {0, 2, 0, 0, 0},                            // ready means exactly 1
      {0, 1, 5, 7, 2},                            // the font's own answers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags * 10 + c.ready);
    TestFont* font = NewFont(c.flags);
    font->ready = c.ready;
    // The proxy is the font's only holder and deletes it at the end of each round, so the calls
    // are compared before that.
    GDownloadableFontProxy proxy(font, nullptr);
    const uint16_t text[] = {65, 66};
    EXPECT_EQ(proxy.RegisterText(text, 1), c.text);
    EXPECT_EQ(proxy.RegisterDownload(2, 3), c.download);
    EXPECT_EQ(font->calls.size(), c.fontCalls);
  }
  // A proxy may have no font: it then answers 0, false or a descriptor of size 0.
  GDownloadableFontProxy empty;
  const uint16_t text[] = {65};
  EXPECT_EQ(empty.RegisterText(text, 1), 0);
  std::vector<int16_t> widths;
  EXPECT_FALSE(empty.GetWidths(32, 40, widths));
  EXPECT_EQ(empty.Descriptor().size, 0);
}

class ProxyPersistenceTest : public ::testing::Test {
 protected:
  ProxyPersistenceTest() { directory_.Register(driver_); }

  std::vector<uint8_t> Save(const GDownloadableFontProxy& proxy) {
    OLMemoryStreamBuf sink;
    {
      OLBinaryOutStream out(sink);
      OLSaveObject(out, &proxy);
    }
    return sink.Bytes();
  }
  std::unique_ptr<GDownloadableFontProxy> Restore(const std::vector<uint8_t>& bytes) {
    OLMemoryStreamBuf source(bytes);
    OLBinaryInStream in(source);
    return std::unique_ptr<GDownloadableFontProxy>(ReadPtrFromStream<GDownloadableFontProxy>(in));
  }

  // The order of these members matters: database_ is taken from driver_, and directory_ outlives
  // the driver registered in it.
  DirectoryScope directory_;
  JobDriverDouble driver_{0x1234};
  GFontDatabase& database_ = driver_.Database();
};

TEST_F(ProxyPersistenceTest, SavingTwiceMarksTheFontTwiceAndEntersItOnce) {
  TestFont* font = NewFont();
  GDownloadableFontProxy proxy(font, &driver_);
  (void)Save(proxy);
  // Clearing the mark lets the second save show that it marks the font again although the database
  // already has it. The two holders are the proxy and the single entry.
  font->ClearSaveMark();
  (void)Save(proxy);
  EXPECT_TRUE(font->IsMarkedForSave());
  EXPECT_EQ(database_.EntryCount(), 1U);
  EXPECT_EQ(font->Holders(), 2);
}

TEST_F(ProxyPersistenceTest, ARestoredProxyFindsItsFontInTheJobsDatabase) {
  TestFont* font = NewFont();
  font->SetRevision(2);
  auto proxy = std::make_unique<GDownloadableFontProxy>(font, &driver_);
  const std::vector<uint8_t> saved = Save(*proxy);
  // Leaves the database entry as the only holder, so the font survives; the restored proxy then
  // takes a second hold on that same object.
  proxy.reset();
  std::unique_ptr<GDownloadableFontProxy> restored = Restore(saved);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Font(), font);
  EXPECT_EQ(restored->JobDriver(), &driver_);
  EXPECT_EQ(font->Holders(), 2);
}

TEST_F(ProxyPersistenceTest, AProxyWhoseFontOrDriverIsGoneRestoresWithoutFont) {
  TestFont* font = NewFont();
  font->SetRevision(2);
  GDownloadableFontProxy proxy(font, &driver_);
  std::vector<uint8_t> saved = Save(proxy);

  font->SetRevision(1);  // older than the saved revision
  std::unique_ptr<GDownloadableFontProxy> stale = Restore(saved);
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(stale->Font(), nullptr);

  // Back at the saved revision, the font itself would be accepted, so only the forgotten driver
  // can explain the missing font.
  font->SetRevision(2);
  directory_.Forget(driver_.Handle());
  std::unique_ptr<GDownloadableFontProxy> orphan = Restore(saved);
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->Font(), nullptr);
  EXPECT_EQ(orphan->JobDriver(), nullptr);
  // The stale and orphan proxies hold nothing; the two holders are the first proxy and the
  // database entry.
  EXPECT_EQ(font->Holders(), 2);
}

TEST(GDownloadableFontProxyTest, SwapJobDriverAnswersThePreviousOne) {
  JobDriverDouble a(1);
  JobDriverDouble b(2);
  GDownloadableFontProxy proxy(nullptr, &a);
  EXPECT_EQ(proxy.SwapJobDriver(&b), &a);
  EXPECT_EQ(proxy.JobDriver(), &b);
}

}  // namespace
}  // namespace writers::fonts::test
