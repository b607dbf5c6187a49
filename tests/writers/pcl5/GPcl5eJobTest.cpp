// The PCL 5 writer's job and page protocol and its stored form.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/FullChannelJob.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/PclStream.h"
#include "writers/raster/GDitherMatrix.h"

namespace pcl5test {
namespace {

class Pcl5eJob : public Pcl5eFixture {};

TEST_F(Pcl5eJob, AnEmptyPageWithoutPaperIsResetOrientationFrameAndCopies) {
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(Bytes(), Esc("~E~&u600D~*t600R"));
  const std::string page = BytesOf([&] {
    ASSERT_EQ(StartPage(), 0);
    ASSERT_EQ(EndPage(), 0);
  });
  EXPECT_EQ(Show(page), Show(Esc("~&l0O~&l0E~*p0x14Y~*pR~*p0x0Y~*c0T~&l1X\x0C")));
  ASSERT_EQ(EndDocument(), 0);
}

// The page set-up of a plain paper at 600 dots per inch without capabilities: print
// direction 0, the paper's own size command, zero registration, top margin 0, the pattern
// reference point, the picture frame of the printable area and its anchor at the top
// margin.
std::string PaperPage(const char* sizeCommand) {
  return Esc(std::string("~&l0O~&a0P") + sizeCommand + "~&l0u0Z~&l0E~*p0x14Y~*pR~*c5760x7680Y~*p0x100Y~*c0T");
}

// The bytes of one page after the previous ones.
std::string NextPage(Pcl5eFixture& f) {
  return f.BytesOf([&] {
    EXPECT_EQ(f.StartPage(), 0);
    EXPECT_EQ(f.EndPage(), 0);
  });
}

constexpr char kPageEnd[] = "~&l1X\x0C";

TEST_F(Pcl5eJob, TheJobResetCarriesTheResolutionAndTheJobsSettings) {
  struct Case {
    const char* name;
    std::function<void(Pcl5eFixture&)> set;
    const char* reset;
  };
  const Case cases[] = {
      {"default", [](Pcl5eFixture&) {}, "~E~&u600D~*t600R"},
      {"resolution", [](Pcl5eFixture& f) {
         auto* resolution = new GAttributeComposite(attr::kResolution);
         resolution->Add(new GValueAttribute(300, attr::kResolutionX));
         resolution->Add(new GValueAttribute(1200, attr::kResolutionY));
         f.writer->FindState(GPeripheral::kJobStateId)->Add(resolution);
       }, "~E~&u1200D~*t1200R"},
      {"zero resolution", [](Pcl5eFixture& f) {
         auto* resolution = new GAttributeComposite(attr::kResolution);
         resolution->Add(new GValueAttribute(0, attr::kResolutionX));
         resolution->Add(new GValueAttribute(1200, attr::kResolutionY));
         f.writer->FindState(GPeripheral::kJobStateId)->Add(resolution);
       }, "~E~&u600D~*t600R"},
      {"pixel placement", [](Pcl5eFixture& f) { f.SetCapabilities({1}); }, "~E~*l1R~&u600D~*t600R"},
      {"quality and gloss", [](Pcl5eFixture& f) {
         f.SetJob(attr::kPrintQuality, 3);
         f.SetJob(attr::kGlossPrintFinish, 1);
       }, "~E~&u600D~*t600R~*o3M~&b1F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.set(*this);
    ASSERT_EQ(StartDocument(), 0);
    EXPECT_EQ(Show(Bytes()), Show(Esc(c.reset)));
  }
  // The issue's bytes: ESC E, the unit of measure and the raster resolution at 600.
  const std::string expected{0x1B, 0x45, 0x1B, 0x26, 0x75, 0x36, 0x30, 0x30, 0x44, 0x1B, 0x2A, 0x74, 0x36, 0x30, 0x30, 0x52,
                             0x1B, 0x2A, 0x6F, 0x33, 0x4D, 0x1B, 0x26, 0x62, 0x31, 0x46};
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Pcl5eJob, APaperSizeIsSentWhenThePaperChanges) {
  AddPaperNames({{1, "#1B&l2A"}, {26, "#1B&l26A"}});
  SetPageMedia(PaperMedia(1));
  ASSERT_EQ(StartDocument(), 0);
  (void)Bytes();
  EXPECT_EQ(Show(NextPage(*this)), Show(PaperPage("~&l2A") + Esc(kPageEnd)));
  EXPECT_EQ(Show(NextPage(*this)), Show(PaperPage("") + Esc(kPageEnd)));
  writer->FindState(GPeripheral::kPageStateId)->Add(new GMedia(PaperMedia(26)));
  EXPECT_EQ(Show(NextPage(*this)), Show(PaperPage("~&l26A") + Esc(kPageEnd)));
  EXPECT_EQ(writer->SideCounter(), 5);  // simplex: every page starts a sheet
}

// A standard paper keeps the printer's own logical page whatever its printable area: no
// logical page definition (a printer may take one's size for the paper's). The page's
// graphics are placed from that logical page: the model's entry of the paper in the
// writer's media pool for the orientation, else a quarter inch upright and a fifth
// turned.
TEST_F(Pcl5eJob, AStandardPaperKeepsThePrintersOwnLogicalPage) {
  const auto letter = [](int32_t rotation) {
    const bool turned = rotation != 0;
    return GMedia("Letter", turned ? GPoint{6600, 5100} : GPoint{5100, 6600},
                  turned ? GPoint{6400, 4900} : GPoint{4900, 6400}, GPoint{100, 100}, rotation, 1, 600, 600,
                  attr::kPageMedia, 0, nullptr, "");
  };
  struct Case {
    const char* name;
    bool ownPages;
    int32_t orientation;
    int32_t left;
  };
  for (const Case& c : {Case{"upright, no model entry", false, 0, 150}, Case{"turned, no model entry", false, 90, 120},
                        Case{"upright, the model's", true, 0, 142}, Case{"turned, the model's", true, 90, 118}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddPaperNames({{1, "#1B&l2A"}});
    if (c.ownPages) {
      // The printer's logical pages at 300 dots per inch, 71/300 and 59/300 inch in.
      auto* pool = new GMediaPool(attr::kMediaPool);
      pool->Add(new GMedia("Letter", GPoint{2550, 3300}, GPoint{2408, 3300}, GPoint{71, 0}, 0, 1, 300, 300,
                           attr::kMedia, 0, nullptr, ""));
      pool->Add(new GMedia("Letter", GPoint{3300, 2550}, GPoint{3182, 2550}, GPoint{59, 0}, 90, 1, 300, 300,
                           attr::kMedia, 0, nullptr, ""));
      AddAttribute(pool);
    }
    SetPage(attr::kOrientation, static_cast<int16_t>(c.orientation));
    SetPageMedia(letter(c.orientation));
    ASSERT_EQ(StartDocument(), 0);
    (void)Bytes();
    ASSERT_EQ(StartPage(), 0);
    const std::string page = Bytes();
    EXPECT_EQ(page.find(Esc("~&a10W")), std::string::npos) << Show(page);
    EXPECT_NE(page.find(Esc("~&l2A~&l0u0Z~&l0E")), std::string::npos) << Show(page);
    EXPECT_EQ(writer->LogicalPageLeft(), c.left);
    ASSERT_EQ(EndPage(), 0);
  }
}

// A paper entry is the printer's command for the size: an entry that makes anything but
// escape sequences (a paper name would be printed at the top of the page) fails the page
// with nothing of it sent, whatever the entry holds.
TEST_F(Pcl5eJob, APaperEntryThatIsNotACommandFailsThePageAndSendsNothingOfIt) {
  for (const char* entry : {"LETTER", "#1B&l2ALETTER", "#1B", "#1B&l2", "%fA%A0"}) {
    SCOPED_TRACE(entry);
    TearDown();
    SetUp();
    AddPaperNames({{1, entry}});
    SetPageMedia(PaperMedia(1));
    ASSERT_EQ(StartDocument(), 0);
    (void)Bytes();
    EXPECT_EQ(StartPage(), GPcl5e::kPaperCommandRefused);
    const std::string sent = Bytes();
    EXPECT_EQ(sent.find("LETTER"), std::string::npos) << Show(sent);
    EXPECT_EQ(sent.find(Esc("~&l2")), std::string::npos) << Show(sent);
    EXPECT_EQ(sent.find(Esc("~&l101A")), std::string::npos) << Show(sent);
  }
}

TEST_F(Pcl5eJob, ACustomSizeIsSentOnEveryPageWithItsRegistration) {
  AddPaperNames({{1, "#1B&l2A"}});
  SetPageMedia(PaperMedia(0x4001));
  ASSERT_EQ(StartDocument(), 0);
  (void)Bytes();
  // 6120 x 7920 decipoints centred on itself less a sixth of an inch: left offset
  // (6120 - 6240) / 2 on the front.
  const std::string page =
      Esc("~&l0O~&a0P~&l101A~&f7680f6120G~&l-60u0Z~&l0E~*p0x14Y~*pR~*c5760x7680Y~*p0x100Y~*c0T") + Esc(kPageEnd);
  EXPECT_EQ(Show(NextPage(*this)), Show(page));
  EXPECT_EQ(Show(NextPage(*this)), Show(page));
}

TEST_F(Pcl5eJob, AWideCustomSizesDecipointsStopAtTheFieldsEnd) {
  AddPaperNames({{1, "#1B&l2A"}});
  // 32000 dots at 300 dots per inch are 76800 decipoints, more than the field holds.
  SetPageMedia(GMedia("Banner", GPoint{32000, 600}, GPoint{31000, 500}, GPoint{100, 50}, 0, 0x4001, 300, 300,
                      attr::kPageMedia, 0, nullptr, ""));
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_NE(NextPage(*this).find(Esc("~&l101A~&f1200f65535G~&l-60u0Z")), std::string::npos);
}

TEST_F(Pcl5eJob, TheCustomSizeCommandsFollowTheCapabilities) {
  AddPaperNames({{1, "#1B&l2A"}});
  SetPageMedia(GMedia("Custom", GPoint{5100, 6600}, GPoint{4800, 6400}, GPoint{100, 100}, 0, 0x4000, 600, 600,
                      attr::kPageMedia, 0, nullptr, ""));
  SetCapabilities({10});
  ASSERT_EQ(StartDocument(), 0);
  (void)Bytes();
  // The dimensions in decipoints, the size command and the logical page from the
  // printable area's left edge, the paper's size: left 120, top 0, portrait, width 6120,
  // height 7920.
  EXPECT_EQ(Show(NextPage(*this)),
            Show(Esc("~&l0O~&a0P~&f6120i7920J~&l101A~&a10W") + std::string{0, 0x78, 0, 0, 0, 0, 0x17,
                                                                           static_cast<char>(0xE8), 0x1E,
                                                                           static_cast<char>(0xF0)} +
                 Esc("~&l0E~*p0x14Y~*pR~*c5760x7680Y~*p0x100Y~*c0T") + Esc(kPageEnd)));
}

TEST_F(Pcl5eJob, DuplexChangesWaitForTheFrontOfASheet) {
  SetCapabilities({});
  AddPaperNames({{1, "#1B&l2A"}});
  SetPageMedia(PaperMedia(1));
  ASSERT_EQ(StartDocument(), 0);
  const auto duplexOfPage = [&](int16_t duplex) {
    SetPage(attr::kDuplex, duplex);
    const std::string page = NextPage(*this);
    const size_t at = page.find(Esc("~&l"), 1);
    return page.substr(at, 5) == Esc("~&l0S") || page.substr(at, 5) == Esc("~&l1S") ||
                   page.substr(at, 5) == Esc("~&l2S")
               ? Show(page.substr(at, 5))
               : std::string();
  };
  EXPECT_EQ(duplexOfPage(2), "~&l1S");  // long edge, on the first front
  EXPECT_EQ(duplexOfPage(1), "");       // a back side: held back
  EXPECT_EQ(duplexOfPage(1), "~&l2S");  // short edge on the next front
  EXPECT_EQ(duplexOfPage(0), "~&l0S");  // simplex at once, on a back side
  EXPECT_EQ(writer->DuplexModeSent(), 0);
}

TEST_F(Pcl5eJob, NoDuplexCommandWithoutDuplexControlOrWithManualDuplex) {
  for (const bool manual : {false, true}) {
    SCOPED_TRACE(manual);
    TearDown();
    SetUp();
    GConfiguration configuration;
    if (manual) {
      SetCapabilities({});
      configuration.Add(new GValueAttribute(1, attr::kManualDuplex));
      driver.configuration = &configuration;
    } else {
      SetCapabilities({11});
    }
    SetPage(attr::kDuplex, 2);
    ASSERT_EQ(StartDocument(), 0);
    EXPECT_EQ(NextPage(*this).find(Esc("S~")), std::string::npos);
    EXPECT_EQ(writer->DuplexModeSent(), 0);
    driver.configuration = nullptr;
  }
}

TEST_F(Pcl5eJob, MediaTypesGoByTheModelsCodeOrByNameAsData) {
  AddPaperNames({{1, "#1B&l2A"}});
  SetPageMedia(PaperMedia(1, "Bond#1B%%0"));
  ASSERT_EQ(StartDocument(), 0);
  (void)Bytes();
  // The name is data: its "#" and "%" reach the printer as they stand.
  EXPECT_NE(NextPage(*this).find(Esc("~&l0O~&n11WdBond#1B%%0~&a0P")), std::string::npos);
  EXPECT_EQ(NextPage(*this).find(Esc("~&n")), std::string::npos);  // unchanged

  auto* map = new MAssociationList(attr::kPCLMediaTypeMap);
  map->Add(new MPersistentAssociation(new GValueAttribute(4, 0), new GStringAttribute("Bond", 0), 0));
  map->Add(new MPersistentAssociation(new GValueAttribute(5, 0), new GStringAttribute("Glossy", 0), 0));
  AddAttribute(map);
  writer->FindState(GPeripheral::kPageStateId)->Add(new GMedia(PaperMedia(1, "Glossy")));
  EXPECT_NE(NextPage(*this).find(Esc("~&l0O~&l5M~&a0P")), std::string::npos);
}

TEST_F(Pcl5eJob, ThePaperSourceIsMappedAndSentWhenItChanges) {
  AddNumberMap(attr::kPDLTrayMap, {{3, 0x104}});
  ASSERT_EQ(StartDocument(), 0);
  const auto sourceOf = [&](int16_t bin) {
    SetPage(attr::kInputBin, bin);
    const std::string page = NextPage(*this);
    const size_t at = page.find('H');
    return at == std::string::npos ? std::string() : Show(page.substr(0, at + 1));
  };
  EXPECT_EQ(sourceOf(3), "~&l0O~&l4H");
  EXPECT_EQ(sourceOf(3), "");
  EXPECT_EQ(sourceOf(9), "~&l0O~&l7H");
}

TEST_F(Pcl5eJob, TheRegistrationOffsetMovesThePageToItsMargin) {
  AddPaperNames({{1, "#1B&l2A"}});
  SetCapabilities({5});
  SetPageMedia(PaperMedia(1));
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_NE(NextPage(*this).find(Esc("~*c0T~&l-120Z~&l1X")), std::string::npos);  // top margin 100 dots
  SetPage(attr::kOrientation, 90);
  EXPECT_NE(NextPage(*this).find(Esc("~*c0T~&l-180Z~&l1X")), std::string::npos);  // right margin 150 dots
  EXPECT_EQ(driver.rotations, std::vector<int32_t>{90});
}

TEST_F(Pcl5eJob, InvertedGreyNegatesTheWritersOwnCopyOfTheMatrix) {
  const uint8_t thresholds[] = {10, 0, 200, 255};
  auto* matrices = new MPersistentComposite(attr::kPDLHalftoneData);
  matrices->Add(new GDitherMatrix(2, 2, thresholds, 600));
  AddAttribute(matrices);
  SetJob(attr::kPrintColorAsGray, 3);
  for (int job = 0; job < 2; ++job) {
    ASSERT_EQ(StartDocument(), 0);
    const GDitherMatrix* matrix = writer->DitherMatrix();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->ThresholdAt(0, 0), 246);
    EXPECT_EQ(matrix->ThresholdAt(0, 1), 0);
    EXPECT_EQ(matrix->ThresholdAt(1, 0), 56);
    EXPECT_EQ(matrix->ThresholdAt(1, 1), 1);
    ASSERT_EQ(EndDocument(), 0);
  }
  auto* model = dynamic_cast<GDitherMatrix*>(matrices->Children().At(0)->Target());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->ThresholdAt(0, 0), 10);
  ASSERT_EQ(StartDocument(), 0);
  // Without a paper the origin is 0: one column before the matrix's start.
  EXPECT_NE(NextPage(*this).find(Esc("~*p3x14Y~*pR")), std::string::npos);
}

TEST_F(Pcl5eJob, ExtensionLinesGoStraightToTheChannelAtBothEnds) {
  auto* lines = new GAttributeComposite(attr::kExtensionPDLLines);
  lines->Add(new GStringAttribute("@EXT one\r\n", 0));
  lines->Add(new GStringAttribute("@EXT two\r\n", 0));
  writer->FindState(GPeripheral::kJobStateId)->Add(lines);
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(Show(Bytes()), Show(Esc("~E~&u600D~*t600R@EXT one\r\n@EXT two\r\n")));
  EXPECT_EQ(Show(BytesOf([&] { ASSERT_EQ(EndDocument(), 0); })), Show("@EXT one\r\n@EXT two\r\n"));
}

TEST_F(Pcl5eJob, AChannelThatFillsHalfWayThroughAPageEndsTheJobWithItsFailure) {
  writerstest::ExpectAFullChannelEndsTheJob(
      *this, [] { return new GRectangleGraphic(GRect{100, 100, 400, 300}, nullptr, 0); });
}

TEST_F(Pcl5eJob, AFailedWriteSilencesTheWriterAndEndsTheJobWithItsStatus) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  channel->writeStatus = 0x77;
  EXPECT_EQ(EndPage(), 0x77);
  EXPECT_FALSE(writer->OutputEnabled());
  channel->writeStatus = 0;
  const size_t before = channel->bytes.size();
  EXPECT_EQ(StartPage(), 0x77);
  EXPECT_EQ(EndPage(), 0x77);
  EXPECT_EQ(writer->FlushDocument(nullptr), 0x77);
  EXPECT_EQ(EndDocument(), 0x77);
  EXPECT_EQ(channel->bytes.size(), before);  // nothing reached the channel after the failure
}

TEST_F(Pcl5eJob, FlushWritesTwoHundredZeroBytes) {
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->FlushDocument(nullptr), 0); }), std::string(200, '\0'));
}

TEST_F(Pcl5eJob, PassThroughDataOfThisWriterGoesOutAsItStands) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  const uint8_t data[] = {0x1B, '*', 'v', '1', 'T', 0};
  const std::string sent = BytesOf([&] {
    EXPECT_EQ(Put(new GPassThroughCommand(data, sizeof data, GPcl5e::kClassId, 0)), 0);
    EXPECT_EQ(Put(new GPassThroughCommand(data, sizeof data, 767, 0)), 0);  // another writer's
  });
  EXPECT_EQ(sent, std::string(reinterpret_cast<const char*>(data), sizeof data));
  EXPECT_EQ(writer->AcceptsPassThrough(OLCString(Esc("~*v1T").c_str())), 1);
  EXPECT_EQ(writer->AcceptsPassThrough(OLCString("*v1T")), 0);
}

class GPcl5eFileTest : public pipeline::test::PipelineFileTest {};

TEST_F(GPcl5eFileTest, StoredFieldsFollowTheDeviceAndOtherVersionsKeepDefaults) {
  GPcl5e writer(OLCString("PCL5"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  const std::vector<uint8_t> bytes = Save(&writer);
  EXPECT_EQ(bytes.size(), writer.RecursiveStoredSize());
  std::vector<uint8_t> tail;
  pipeline::test::AppendWord(tail, 1);   // version
  pipeline::test::AppendShort(tail, 1);  // pattern id
  pipeline::test::AppendShort(tail, 0);  // status
  pipeline::test::AppendWord(tail, 1);   // output enabled
  pipeline::test::AppendShort(tail, 0);  // x resolution
  pipeline::test::AppendShort(tail, 0);  // y resolution
  pipeline::test::AppendWord(tail, 2);   // colour mode
  pipeline::test::AppendWord(tail, 2);   // device colour class
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 24, bytes.end()), tail);

  std::vector<uint8_t> changed = bytes;
  changed[changed.size() - 12] = 0x58;  // x resolution 600
  changed[changed.size() - 11] = 0x02;
  changed[changed.size() - 8] = 1;      // colour mode 1
  std::unique_ptr<GPcl5e> restored(Restore<GPcl5e>(changed));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 600);
  EXPECT_EQ(restored->ColourMode(), 1);
  EXPECT_NE(restored->Stream(), nullptr);
  EXPECT_FALSE(restored->IsEquivalentTo(&writer));

  changed[changed.size() - 24] = 2;  // another version: its fields are not read
  restored.reset(Restore<GPcl5e>(changed));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 0);
  EXPECT_EQ(restored->ColourMode(), 2);
  EXPECT_NE(restored->Stream(), nullptr);

  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);  // the last field missing
  cut[cut.size() - 10] = 0x58;
  restored.reset(Restore<GPcl5e>(cut));
  if (restored != nullptr) {
    EXPECT_EQ(restored->XResolution(), 0);
  }

  std::unique_ptr<GPcl5e> copy(static_cast<GPcl5e*>(writer.CreateCopy()));
  EXPECT_TRUE(copy->IsEquivalentTo(&writer));
  EXPECT_NE(copy->Stream(), writer.Stream());
}

}  // namespace
}  // namespace pcl5test
