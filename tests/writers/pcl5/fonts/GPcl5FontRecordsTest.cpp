// The PCL 5 writer's font records: ids, removal by id, matching an earlier download and
// the download code mapper.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "writers/GDeviceFontDescription.h"
#include "writers/GIntList.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/fonts/GPcl5CharCodeMapper.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFontList.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pclxl/InstalledFontSources.h"

namespace pcl5test {
namespace {

// An id is taken when FontId is first asked, not when the handle is made. The five handles in the
// loop use up 1001 to 1005, so the sixth record gets 1006.
TEST(Pcl5FontIds, TakenOnceFromTheCounter) {
  GPcl5DownloadedFont::ResetIdCounter();
  GPcl5e writer;
  std::vector<std::unique_ptr<GPcl5FontHandle>> handles;
  for (int i = 0; i < 5; ++i) {
    // The handle alone takes nothing from the counter; the FontId call below does, and its result
    // is dropped because just the side effect matters here.
    handles.push_back(std::make_unique<GPcl5FontHandle>(writer, GPcl5DownloadedFont::kTrueTypeFont));
    (void)handles.back()->FontId();
  }
  GPcl5FontHandle sixth(writer, GPcl5DownloadedFont::kBitmapFont);
  // AssignedFontId reads the record without taking an id, so 0 here means that none is assigned
  // yet. It has to be checked before the first FontId call.
  EXPECT_EQ(sixth.Pcl5Font().AssignedFontId(), 0);
  EXPECT_EQ(sixth.FontId(), 1006);
  EXPECT_EQ(sixth.FontId(), 1006) << "asked again";
  EXPECT_EQ(sixth.Clone()->FontId(), 1006) << "a clone shares the record";
  // Pages take their own ids, once each.
  EXPECT_EQ(sixth.PageFontId(0x0041), 1007);
  // The high byte of the character code picks the page: 0x0041 and 0x00FF both lie in page 0 and
  // share 1007, while 0x0300 lies in page 3 and takes the next id.
  EXPECT_EQ(sixth.PageFontId(0x00FF), 1007);
  EXPECT_EQ(sixth.PageFontId(0x0300), 1008);
}

// Uses up the whole id range through page ids, then checks that the counter starts over at
// kFirstIdBase + 1 instead of passing kLastId.
TEST(Pcl5FontIds, StayWithinThePrinterRangeInALongRunningProcess) {
  GPcl5DownloadedFont::ResetIdCounter();
  GPcl5e writer;
  int32_t last = 0;
  // The number of ids left runs from kLastId - kFirstIdBase down to 0. The inner loop lowers it
  // and both loops test it, so the last id taken is exactly kLastId even when that falls in the
  // middle of a font's pages.
  for (int32_t left = GPcl5DownloadedFont::kLastId - GPcl5DownloadedFont::kFirstIdBase; left > 0;) {
    // A fresh handle is needed for each round, because a page keeps its id and asking again would
    // not move the counter.
    GPcl5FontHandle labels(writer, GPcl5DownloadedFont::kBitmapFont);
    for (uint32_t page = 0; page < GPcl5DownloadedFont::kPageCount && left > 0; ++page, --left) {
      // Shifting the page number into the high byte gives the first character code of that page.
      last = labels.PageFontId(static_cast<uint16_t>(page << 8));
    }
  }
  EXPECT_EQ(last, GPcl5DownloadedFont::kLastId);
  GPcl5FontHandle next(writer, GPcl5DownloadedFont::kTrueTypeFont);
  EXPECT_EQ(next.FontId(), GPcl5DownloadedFont::kFirstIdBase + 1) << "the id after the last one the printer takes";
}

// The id counter is shared by the whole process, not held per writer. Each thread takes two ids
// for each of 2000 fonts, so the two lists together must hold 8000 different values.
TEST(Pcl5FontIds, TwoJobsOnTwoThreadsNeverShareAnId) {
  GPcl5e first;
  GPcl5e second;
  constexpr int kFonts = 2000;
  std::vector<int32_t> idsA;
  std::vector<int32_t> idsB;
  // The lambda can use kFonts without capturing it because it is a compile-time constant.
  auto take = [](GPcl5e& writer, std::vector<int32_t>& ids) {
    for (int i = 0; i < kFonts; ++i) {
      GPcl5FontHandle handle(writer, GPcl5DownloadedFont::kTrueTypeFont);
      ids.push_back(handle.FontId());
      // From i = 256 on, the cast drops the high bits and page numbers repeat. That does no harm:
      // the handle is new in each round, so its page still takes a new id.
      ids.push_back(handle.PageFontId(static_cast<uint16_t>(i << 8)));
    }
  };
  // std::thread copies its arguments, so std::ref is needed for the thread to work on this writer
  // and fill this vector.
  std::thread a(take, std::ref(first), std::ref(idsA));
  std::thread b(take, std::ref(second), std::ref(idsB));
  // Both threads must have ended before the id lists are read.
  a.join();
  b.join();
  // A set drops duplicates, so one id handed out twice would leave fewer than 4 * kFonts entries.
  std::set<int32_t> all(idsA.begin(), idsA.end());
  all.insert(idsB.begin(), idsB.end());
  EXPECT_EQ(all.size(), 4u * kFonts);
}

class Pcl5FontRecords : public Pcl5eFixture {
 protected:
  // The document is started before each test, so the bytes a test captures are those of its own
  // calls and not of the job's start.
  void SetUp() override {
    Pcl5eFixture::SetUp();
    ASSERT_EQ(StartDocument(), 0);
  }
};

// A split font has one printer font per page, so Free must send one delete for each page in use.
// The record forgets what the printer held but keeps the page ids for a later download.
TEST_F(Pcl5FontRecords, FreeingASplitFontDeletesEachPageAndKeepsItsIds) {
  GPcl5FontHandle label(*writer, GPcl5DownloadedFont::kBitmapFont);
  label.SetSplit();
  const int32_t page0 = label.PageFontId(0x0041);
  const int32_t page3 = label.PageFontId(0x0342);
  label.MarkPageHeaderSent(0x0041);
  label.MarkPageHeaderSent(0x0342);
  label.Font().AddCharacter(0x0041);
  // The character, the count and the size give Free something to clear; the checks below expect
  // each of them back at its empty state.
  label.Font().AddToValue2(2);
  label.Font().AddSize(5000);
  // Read after AddSize, so it includes the 5000 bytes that Free has to give back.
  const uint32_t used = writer->Budget().Used();
  const std::string sent = BytesOf([&] { label.Font().Free(); });
  // In PCL, the lower-case d sets the font id and lets the same escape sequence go on; 2F then
  // deletes the font with that id. Page 0 is deleted before page 3.
  EXPECT_EQ(Show(sent), Show(Esc("~*c" + std::to_string(page0) + "d2F~*c" + std::to_string(page3) + "d2F")));
  EXPECT_EQ(label.Pcl5Font().AssignedPageFontId(0x0041), page0);
  EXPECT_EQ(label.Pcl5Font().AssignedPageFontId(0x0342), page3);
  EXPECT_FALSE(label.IsPageHeaderSent(0x0041));
  EXPECT_FALSE(label.IsPageHeaderSent(0x0342));
  EXPECT_EQ(label.Font().Size(), 0u);
  EXPECT_EQ(label.Downloaded(), 0);
  EXPECT_FALSE(label.Font().HasCharacter(0x0041));
  EXPECT_EQ(writer->Budget().Used(), used - 5000);
  EXPECT_EQ(BytesOf([&] { label.Font().Free(); }), "") << "a font not in the printer";
}

// An unsplit font is removed with a single delete of its own id. The writer's selection must be
// dropped as well, or later text could rely on a font that the printer no longer has.
TEST_F(Pcl5FontRecords, FreeingAFontRemovesItByIdAndForgetsItsSelection) {
  GPcl5FontHandle font(*writer, GPcl5DownloadedFont::kTrueTypeFont);
  const int32_t id = font.FontId();
  font.Font().AddSize(100);
  EXPECT_EQ(Show(BytesOf([&] { font.Font().Free(); })), Show(Esc("~*c" + std::to_string(id) + "d2F")));
  EXPECT_EQ(writer->SelectedFontId(), -1);
  EXPECT_EQ(font.Pcl5Font().AssignedFontId(), id) << "a new download reuses the id";

  // A resident font belongs to the printer, so freeing it sends no bytes, yet the 3072 bytes
  // booked for it still return to the budget.
  GPcl5FontHandle resident(*writer, GPcl5DownloadedFont::kResidentFont);
  resident.Font().AddSize(3072);
  const uint32_t used = writer->Budget().Used();
  EXPECT_EQ(BytesOf([&] { resident.Font().Free(); }), "");
  EXPECT_EQ(writer->Budget().Used(), used - 3072);
}

// Codes below the limit that SetMode returns pass unchanged. Others get new codes in order of
// first use, from 0x8000 in mode 1 and from 256 in mode 0.
TEST(Pcl5CharCodeMapper, ModesAndTheirCodes) {
  GPcl5CharCodeMapper mapper;
  EXPECT_EQ(mapper.SetMode(1), 128u);
  EXPECT_EQ(mapper.MapCode(0x41), 0x41);
  EXPECT_EQ(mapper.MapCode(0xE9), 0x8000);
  EXPECT_EQ(mapper.MapCode(0x152), 0x8001);
  // A character seen before keeps its code, and asking again uses up none: the next new character,
  // 0x2013, gets 0x8002.
  EXPECT_EQ(mapper.MapCode(0xE9), 0x8000);
  EXPECT_EQ(mapper.MapCode(0x2013), 0x8002) << "no range passes unchanged above the limit";
  EXPECT_EQ(mapper.MapCode(0xFFFD), 0x8003);

  GPcl5CharCodeMapper eightBit;
  EXPECT_EQ(eightBit.SetMode(0), 256u);
  EXPECT_EQ(eightBit.MapCode(0xE9), 0xE9);
  EXPECT_EQ(eightBit.MapCode(0x152), 256);
  EXPECT_EQ(eightBit.MapCode(0x153), 257);
  // Reset forgets the codes given but keeps the mode: 0x153 had 257 and now, as the first new
  // character, gets 256.
  eightBit.Reset();
  EXPECT_EQ(eightBit.MapCode(0x153), 256) << "after a reset";
}

TEST(Pcl5CharCodeMapper, CodesNeverWrap) {
  GPcl5CharCodeMapper mapper;
  (void)mapper.SetMode(1);
  // 0x8000 to 0xFFFF: 32768 new codes, then none.
  uint32_t given = 0;
  // The count of codes ends this loop, not the character range: the characters run from 0x80 to
  // 0x807F and the last one gets 0xFFFF.
  for (uint32_t code = 0x80; code <= 0xFFFF && given < 32768; ++code, ++given) {
    ASSERT_EQ(mapper.MapCode(static_cast<uint16_t>(code)), 0x8000 + given);
  }
  // The first character without a code, 0x80 + 0x8000 = 0x8080.
  const uint16_t next = static_cast<uint16_t>(0x80 + given);
  EXPECT_EQ(mapper.MapCode(next), GPcl5CharCodeMapper::kNoCode);
  EXPECT_EQ(mapper.MapCode(next), GPcl5CharCodeMapper::kNoCode) << "still none, and nothing stored";
  EXPECT_EQ(mapper.MapCode(0x80), 0x8000) << "codes given keep theirs";
}

// Matching a text font against the fonts downloaded before.
class Pcl5FontMatching : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    sources_ = std::make_unique<xltest::InstalledFontSources>();
  }
  // The order matters: the list's handles were made on the writer and must go before it, and the
  // font sources go only after the proxies that use the fonts.
  void TearDown() override {
    proxies_.clear();
    list_.reset();
    writer.reset();
    sources_.reset();
    Pcl5eFixture::TearDown();
  }

  // The common starting point. Tests change single fields of a copy, so a miss can be traced to
  // that field.
  static GFontDescriptor Descriptor() {
    GFontDescriptor descriptor;
    descriptor.xResolution = descriptor.yResolution = 600;
    descriptor.size = 100;
    descriptor.weight = 400;
    descriptor.glyphSelector = 16;
    descriptor.firstCharacter = 32;
    descriptor.lastCharacter = 255;
    descriptor.xScale = descriptor.yScale = 1.0F;
    descriptor.name = "Arial";
    return descriptor;
  }
  // The proxies are held by pointer, so a returned reference stays valid while later calls make
  // the vector grow.
  GDownloadableFontProxy& Proxy(const GFontDescriptor& descriptor, const GFontPlacement& placement = {}) {
    proxies_.push_back(
        std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(descriptor, placement, 0), &driver));
    return *proxies_.back();
  }
  // The list takes ownership of the handle. The raw pointer, read before the move, lets a test
  // check which record was found and is valid as long as the list holds it.
  GPcl5FontHandle* Register(GDownloadableFontProxy& font, GPcl5DownloadedFont::Kind kind) {
    auto handle = std::make_unique<GPcl5FontHandle>(*writer, kind);
    GPcl5FontHandle* raw = handle.get();
    list_->Add(font.Descriptor(), font.Placement(), std::move(handle));
    return raw;
  }

  std::unique_ptr<xltest::InstalledFontSources> sources_;
  std::unique_ptr<GPcl5DownloadedFontList> list_ = std::make_unique<GPcl5DownloadedFontList>();
  std::vector<std::unique_ptr<GDownloadableFontProxy>> proxies_;
};

TEST_F(Pcl5FontMatching, TrueTypeFontsMatchByFaceAndVerticalFlag) {
  GDownloadableFontProxy& first = Proxy(Descriptor());
  // Makes sure the plain descriptor asks for a TrueType download, the kind registered next.
  ASSERT_EQ(GPcl5DownloadedFontList::WantedKind(first), GPcl5DownloadedFont::kTrueTypeFont);
  GPcl5FontHandle* handle = Register(first, GPcl5DownloadedFont::kTrueTypeFont);

  GFontDescriptor larger = Descriptor();
  larger.size = 300;  // outlines serve every size
  EXPECT_EQ(list_->FindFont(Proxy(larger)), handle);

  struct Case {
    const char* what;
    void (*change)(GFontDescriptor&);
  };
  const Case misses[] = {
      {"name", [](GFontDescriptor& d) { d.name = "Arial Narrow"; }},
      {"italic", [](GFontDescriptor& d) { d.italic = 1; }},
      {"weight", [](GFontDescriptor& d) { d.weight = 700; }},
      {"encoding", [](GFontDescriptor& d) { d.glyphSelector = 17; }},
      {"vertical", [](GFontDescriptor& d) { d.metric22 = 1; }},
  };
  // Each case starts from a fresh descriptor, so exactly one field differs from the registered
  // font.
  for (const Case& miss : misses) {
    GFontDescriptor changed = Descriptor();
    miss.change(changed);
    EXPECT_EQ(list_->FindFont(Proxy(changed)), nullptr) << miss.what;
  }
  // The face is the same, but the placement asks for a font that is not downloaded, so the
  // TrueType record must not be returned.
  GFontPlacement resident;
  resident.flags = GFontPlacement::kNoDownload;
  EXPECT_EQ(list_->FindFont(Proxy(Descriptor(), resident)), nullptr) << "a resident font is wanted";
}

// Without a description a resident record matches only its own size, here 100. With a scalable
// description it matches other sizes too.
TEST_F(Pcl5FontMatching, ResidentFontsMatchScalableOrBySize) {
  GFontPlacement resident;
  resident.flags = GFontPlacement::kNoDownload;
  GDownloadableFontProxy& font = Proxy(Descriptor(), resident);
  GPcl5FontHandle* fixed = Register(font, GPcl5DownloadedFont::kResidentFont);
  GFontDescriptor larger = Descriptor();
  larger.size = 300;
  EXPECT_EQ(list_->FindFont(Proxy(Descriptor(), resident)), fixed);
  EXPECT_EQ(list_->FindFont(Proxy(larger, resident)), nullptr) << "a fixed-size font of another size";
  GFontPlacement bolder = resident;
  bolder.requestedWeight = 700;
  EXPECT_EQ(list_->FindFont(Proxy(Descriptor(), bolder)), nullptr) << "another requested weight";

  GDeviceFontDescription::Fields fields;
  fields.format = 1;
  const GDeviceFontDescription scalable(fields, GIntList(0));
  GPcl5FontHandle* any = Register(Proxy(larger, resident), GPcl5DownloadedFont::kResidentFont);
  any->SetDescription(&scalable);
  // 500 is neither of the registered sizes, 100 and 300, so the match can come only from the
  // scalable description.
  GFontDescriptor other = Descriptor();
  other.size = 500;
  EXPECT_EQ(list_->FindFont(Proxy(other, resident)), any) << "a scalable font serves any size";
}

}  // namespace
}  // namespace pcl5test
