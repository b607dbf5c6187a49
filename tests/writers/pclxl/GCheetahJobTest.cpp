// The PCL XL writer's job and page protocol and its stored form.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/FullChannelJob.h"
#include "writers/pclxl/CheetahFixture.h"

namespace xltest {
namespace {

// No document is opened in SetUp, because most of these tests set job attributes first and check
// what the session's start makes of them.
class CheetahJob : public CheetahFixture {};

// Runs the shortest complete job and returns its stream header. EXPECT is used throughout because
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::string OneEmptyPage(CheetahFixture& f) {
  EXPECT_EQ(f.StartDocument(), 0);
  EXPECT_EQ(f.StartPage(), 0);
  EXPECT_EQ(f.EndPage(), 0);
  EXPECT_EQ(f.EndDocument(), 0);
  const Parsed parsed = f.Read();
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return parsed.header;
}

TEST_F(CheetahJob, AJobIsOneSessionOfPagesOnTheDefaultResolution) {
  const std::string header = OneEmptyPage(*this);
  // Searching backwards from position 0 can match at the very start only, so this checks what the
  // header begins with.
  EXPECT_EQ(header.rfind(") KZ-PCL XL;2;0;Comment", 0), 0u) << header;
  EXPECT_NE(header.find(" Version 4.2.1.8"), std::string::npos) << header;
  const std::vector<uint8_t> bytes = Bytes();
  // The extra 1 steps over the line end that closes the header, and the binary operators follow
  // directly.
  const size_t body = header.size() + 1;
  // The resolution as a pair of 16-bit numbers, low byte first: 0x58, 0x02 is 0x0258, or 600, for
  // x and again for y.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + body, bytes.begin() + body + 7),
            (std::vector<uint8_t>{0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89}));
  EXPECT_EQ(Dump(Read()),
            "BeginSession UnitsPerMeasure=u16xy(600,600) Measure=ub(0) ErrorReport=ub(3)\n"
            "OpenDataSource SourceType=ub(0) DataOrg=ub(1)\n"
            "BeginPage Orientation=ub(0)\n"
            "SetClipMode ClipMode=ub(0)\n"
            "EndPage PageCopies=u16(1)\n"
            "CloseDataSource\n"
            "EndSession\n");
}

TEST_F(CheetahJob, TheHeaderNamesTheModelAfterItsLastSemicolon) {
  writer->FindState(GPeripheral::kJobStateId)->Add(new GStringAttribute("KZ;Z410 C\"x", attr::kModelName));
  const std::string header = OneEmptyPage(*this);
  // The part before the semicolon is dropped, while the semicolon itself stays. The quotation mark
  // passes through unchanged. With the space in front, the expected end is 10 characters long.
  EXPECT_EQ(header.substr(header.size() - 10), " ;Z410 C\"x") << header;
}

TEST_F(CheetahJob, ProtocolClassComesFromTheModelUnlessTheApplicationAsksFor2) {
  struct Case {
    bool mode;
    bool flag;
    uint32_t applicationFlags;
    const char* expected;
  };
  // Mode 3 with flag 0 gives class 3.0, so it is the flag's presence that counts and not a value
  // other than zero. When either attribute is absent, or the application's flag is set, the header
  // says 2.0.
  for (const Case& c : {Case{true, true, 0, ";3;0;"}, Case{true, false, 0, ";2;0;"}, Case{false, true, 0, ";2;0;"},
                        Case{true, true, GCheetah::kProtocolClass2Flag, ";2;0;"}}) {
    TearDown();
    SetUp();
    if (c.mode) AddAttribute(new GValueAttribute(3, attr::kPDLMode));
    if (c.flag) AddAttribute(new GValueAttribute(0, attr::kPDLModeFlag));
    driver.flags = c.applicationFlags;
    const std::string header = OneEmptyPage(*this);
    EXPECT_NE(header.find(c.expected), std::string::npos) << header;
    // The writer's own answer has to agree with the header it wrote, since other choices depend on
    // the class.
    EXPECT_EQ(writer->IsProtocolClassAtLeast(3, 0), std::string(c.expected) == ";3;0;");
  }
}

TEST_F(CheetahJob, JobResolutionAndGlossReachTheSession) {
  SetJob(attr::kResolution, 1);
  // The two axes differ, so a mix-up of x and y would show in the session's units.
  SetJob(attr::kResolutionX, 1200);
  SetJob(attr::kResolutionY, 600);
  SetJob(attr::kGlossPrintFinish, 2);
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(writer->XResolution(), 1200);
  // The document is still open, so what has been written so far may sit in the stream's buffer
  // until it is flushed.
  XLFlushStream(writer->Stream());
  const std::string dump = Dump(Bytes());
  EXPECT_NE(dump.find("BeginSession UnitsPerMeasure=u16xy(1200,600)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("VendorUnique VUExtension=u32(0x6B7A2002) VUAttr1=ub(2)"), std::string::npos) << dump;
}

TEST_F(CheetahJob, MediaSourceIsSentWhenItChangesOrForCustomSizes) {
  // Bin 1 becomes tray value 4 and paper 23 the name A4. The other media ids used here, 0x4001 and
  // 0x4002, have no name in the map.
  AddNumberMap(attr::kPDLTrayMap, {{1, 4}, {2, 5}});
  AddTextMap(attr::kPJLPaperNames, {{23, "A4"}});
  const GMedia a4("A4", GPoint(4960, 7016), GPoint(0, 0), GPoint(0, 0), 0, 23, 600, 600, attr::kPageMedia, 0,
                  nullptr, "Plain");
  const GMedia custom("C", GPoint(5100, 6600), GPoint(0, 0), GPoint(0, 0), 0, 0x4001, 600, 600, attr::kPageMedia, 0,
                      nullptr, "Plain");
  ASSERT_EQ(StartDocument(), 0);
  SetPage(attr::kInputBin, 1);
  SetPageMedia(a4);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  SetPage(attr::kOrientation, 90);
  SetPageMedia(custom);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  SetPage(attr::kInputBin, 3);  // no entry in the tray map
  SetPage(attr::kOrientation, 0);
  SetPageMedia(GMedia("E", GPoint(10, 10), GPoint(0, 0), GPoint(0, 0), 0, 0x4002, 0, 0, attr::kPageMedia, 0,
                      nullptr, ""));
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const Parsed parsed = Read();
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  std::vector<std::string> pages;
  for (const Operation& op : parsed.operations) {
    // BeginPage operators are dumped one at a time, which gives the comparison below one text per
    // page.
    if (op.op == 0x43) pages.push_back(Dump(Parsed{"", {op}, ""}));
  }
  // The second page repeats the size but not the unchanged source and type. The custom page sends
  // its source again although the bin is still 1. Its 5100 x 6600 units at 600 per inch are 8.5 x
  // 11 inches, written as 11 x 8.5 because the page is turned by 90 degrees.
  EXPECT_EQ(pages, (std::vector<std::string>{
                       "BeginPage Orientation=ub(0) MediaSource=ub(4) MediaType=\"Plain\" MediaSize=\"A4\"\n",
                       "BeginPage Orientation=ub(0) MediaSize=\"A4\"\n",
                       "BeginPage Orientation=ub(1) MediaSource=ub(4) CustomMediaSize=rxy(11,8.5) "
                       "CustomMediaSizeUnits=ub(0)\n",
                       // A media without a resolution gets no size rather than a division by 0.
                       "BeginPage Orientation=ub(0) MediaSource=ub(0)\n",
                   }));
}

// Settings that do not fit their stream field are refused, not cut.
TEST_F(CheetahJob, SettingsOutOfTheirFieldsRangeAreRefused) {
  // Tray value 300 is more than a byte can hold; cut to 8 bits it would become 44, a different
  // tray. The page gets source 0 instead.
  AddNumberMap(attr::kPDLTrayMap, {{1, 300}});
  // One more than a byte can hold. The gloss operator is then left out altogether instead of being
  // sent with 0.
  SetJob(attr::kGlossPrintFinish, 256);
  SetJob(attr::kResolution, 1);
  // A negative x resolution makes the session use the default 600 x 600.
  SetJob(attr::kResolutionX, -600);
  SetJob(attr::kResolutionY, 600);
  ASSERT_EQ(StartDocument(), 0);
  SetPage(attr::kInputBin, 1);
  // Zero copies would print nothing, so the page ends with PageCopies 1.
  SetPage(attr::kPageCopies, 0);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const std::string dump = Dump(Read());
  EXPECT_NE(dump.find("UnitsPerMeasure=u16xy(600,600)"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("VendorUnique"), std::string::npos) << dump;
  EXPECT_NE(dump.find("BeginPage Orientation=ub(0) MediaSource=ub(0)\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("EndPage PageCopies=u16(1)\n"), std::string::npos) << dump;
}

TEST_F(CheetahJob, DuplexChangesWaitForTheFrontOfASheet) {
  AddTextMap(attr::kPJLPaperNames, {{23, "A4"}});
  const GMedia a4("A4", GPoint(4960, 7016), GPoint(0, 0), GPoint(0, 0), 0, 23, 600, 600, attr::kPageMedia, 0,
                  nullptr, nullptr);
  SetJob(attr::kDuplex, 0);
  ASSERT_EQ(StartDocument(), 0);
  SetPageMedia(a4);
  std::vector<std::string> modes;
  // Sides 1, 3 and 5 are fronts. Setting 2 is announced on side 1 as mode 1 and not repeated while
  // it stays the same. Setting 1 arrives on side 4, a back, and is announced on side 5 as mode 0.
  for (int16_t duplex : {2, 2, 2, 1, 1}) {
    SetPage(attr::kDuplex, duplex);
    // Anything still buffered from the previous page goes out now, so the dump below starts with
    // this page's own operators.
    XLFlushStream(writer->Stream());
    const size_t before = channel->bytes.size();
    ASSERT_EQ(StartPage(), 0);
    XLFlushStream(writer->Stream());
    const std::string dump = DumpFrom(before);
    const size_t at = dump.find("PageMode=");
    // Starts six characters earlier to take in "Duplex". The 19 characters end with the mode's
    // digit, before the closing bracket.
    modes.push_back(at == std::string::npos ? "-" : dump.substr(at - 6, 19));
    ASSERT_EQ(EndPage(), 0);
  }
  // The change to 1 on the fourth side (the back of the second sheet) waits for the fifth.
  EXPECT_EQ(modes, (std::vector<std::string>{"DuplexPageMode=ub(1", "-", "-", "-", "DuplexPageMode=ub(0"}));
}

TEST_F(CheetahJob, ThePagesColourSettingsFollowBeginPageAsDeviceValues) {
  // The maps turn the settings' values into the printer's: the types 0, 1 and 2 are given the
  // values 1, 2 and 3 below, which come out as 11, 12 and 13 for text, vector and raster objects.
  AddNumberMap(attr::kNeutralGraysValueMap, {{1, 11}, {2, 12}, {3, 13}});
  AddNumberMap(attr::kEdgeControlValueMap, {{1, 4}});
  auto* settings = new GTintoraEnhancedAttributeVer2(0);
  for (int32_t type = 0; type < 3; ++type) (void)settings->SetValue(type, 0, static_cast<uint8_t>(type + 1));
  (void)settings->SetValue(3, 2, 1);
  // The settings join the page state, so their operators are written when the page starts, ahead
  // of the page's SetClipMode.
  writer->FindState(GPeripheral::kPageStateId)->Add(settings);
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  // The 4 of SetColorTrapping is the device value that the edge control map holds for 1.
  EXPECT_EQ(PageBody(Dump(Read())),
            "SetNeutralAxis TextObjects=ub(11) VectorObjects=ub(12) RasterObjects=ub(13)\n"
            "SetHalftoneMethod TextObjects=ub(0) VectorObjects=ub(0) RasterObjects=ub(0)\n"
            "SetColorTreatment TextObjects=ub(0) VectorObjects=ub(0) RasterObjects=ub(0)\n"
            "SetAdaptiveHalftoning AllObjectTypes=ub(1)\n"
            "SetColorTrapping AllObjectTypes=ub(4)\n"
            "SetClipMode ClipMode=ub(0)\n");
}

TEST_F(CheetahJob, AChannelThatFillsHalfWayThroughAPageEndsTheJobWithItsFailure) {
  // A function that makes a new rectangle is passed rather than one graphic, so the helper can
  // send a fresh command whenever it needs one.
  writerstest::ExpectAFullChannelEndsTheJob(
      *this, [] { return new GRectangleGraphic(GRect{100, 100, 400, 300}, nullptr, 0); });
}

// A value the stream cannot hold stops the stream half way through a page: the page and
// the job end with the stream's refusal rather than as printed.
TEST_F(CheetahJob, AStreamThatRefusedAValueEndsThePageAndTheJobWithTheRefusal) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  // The error is recorded in the stream directly, in the state a refused value would leave behind,
  // without depending on one particular drawing call.
  XLRecordError(writer->Stream(), kXLValueOutOfRange);
  EXPECT_EQ(EndPage(), GCheetah::kStreamRefused);
  // The refusal outlasts the page: ending the document reports it as well, so the job cannot pass
  // as printed.
  EXPECT_EQ(EndDocument(), GCheetah::kStreamRefused);

  // The broken job's bytes are removed, since Read expects one complete stream. The writer is
  // kept, so this also shows that StartDocument clears the recorded error.
  channel->bytes.clear();
  EXPECT_EQ(StartDocument(), 0);
  EXPECT_EQ(StartPage(), 0);
  EXPECT_EQ(EndPage(), 0);
  EXPECT_EQ(EndDocument(), 0);
  EXPECT_TRUE(Read().ok()) << "the next job is one whole stream";
}

TEST_F(CheetahJob, AFailedWriteSilencesTheWriterAndEndsTheJobWithItsStatus) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  // Earlier writes have succeeded, and from here on the channel reports 0x77. The writer meets it
  // when EndPage sends the page's data.
  channel->writeStatus = 0x77;
  EXPECT_EQ(EndPage(), 0x77);
  EXPECT_FALSE(writer->OutputEnabled());
  // The channel accepts data again, yet the writer keeps the first failure and returns 0x77 from
  // each later step. Resuming would leave a gap in the middle of the stream.
  channel->writeStatus = 0;
  EXPECT_EQ(StartPage(), 0x77);
  EXPECT_EQ(EndPage(), 0x77);
  EXPECT_EQ(EndDocument(), 0x77);
  EXPECT_EQ(Dump(Bytes()).find("EndSession"), std::string::npos);  // nothing reached the channel after
}

TEST_F(CheetahJob, FlushDocumentWritesAFixedCommentBlock) {
  ASSERT_EQ(StartDocument(), 0);
  XLFlushStream(writer->Stream());
  const size_t before = channel->bytes.size();
  EXPECT_EQ(writer->FlushDocument(nullptr), 0);
  // The 120 characters of the comment plus 6 bytes of coding around them.
  ASSERT_EQ(channel->bytes.size() - before, 126u);
  EXPECT_EQ(DumpFrom(before), "Comment CommentData=\"" + std::string(120, 'H') + "\"\n");
}

TEST_F(CheetahJob, PassThroughDataOfThisWriterGoesOutAsOneBlock) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(Put(new GPassThroughCommand(data, 3, GCheetah::kClassId, 0)), 0);
  // Data marked for another class is skipped without an error: the call returns 0, and the dump
  // below holds a single PassThrough block.
  EXPECT_EQ(Put(new GPassThroughCommand(data, 3, 768, 0)), 0);  // another writer's
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  EXPECT_NE(Dump(Read()).find("SetClipMode ClipMode=ub(0)\nPassThrough [data 3]\nEndPage"), std::string::npos);
  // The two strings differ only in the exclamation mark, and that decides the answer.
  EXPECT_EQ(writer->AcceptsPassThrough(OLCString("@PJL!")), 1);
  EXPECT_EQ(writer->AcceptsPassThrough(OLCString("@PJL")), 0);
  // With this attribute set to 1 the writer refuses even a string that has the mark.
  AddAttribute(new GValueAttribute(1, attr::kPDLItem1130));
  EXPECT_EQ(writer->AcceptsPassThrough(OLCString("!")), 0);
}

class GCheetahFileTest : public pipeline::test::PipelineFileTest {};

TEST_F(GCheetahFileTest, StoredFieldsFollowTheDeviceAndOtherVersionsKeepDefaults) {
  // A writer without a channel or a job is enough here, as only its stored form is examined.
  GCheetah writer(OLCString("PCLXL"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                  GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  const std::vector<uint8_t> bytes = Save(&writer);
  // The size announced beforehand must equal the bytes really written.
  EXPECT_EQ(bytes.size(), writer.RecursiveStoredSize());
  // The writer's own fields close the stored form: 4 + 2 + 2 + 4 + 2 + 2 + 4 = 20 bytes. Their
  // order and widths are fixed by this, and the offsets used further down count back from the end.
  std::vector<uint8_t> tail;
  pipeline::test::AppendWord(tail, 1);   // version
  pipeline::test::AppendShort(tail, 1);  // field 4
  pipeline::test::AppendShort(tail, 0);  // output status
  pipeline::test::AppendWord(tail, 1);   // output enabled
  pipeline::test::AppendShort(tail, 0);  // x resolution
  pipeline::test::AppendShort(tail, 0);  // y resolution
  pipeline::test::AppendWord(tail, 0);   // colour output
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 20, bytes.end()), tail);

  std::unique_ptr<GCheetah> restored(Restore<GCheetah>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 0);
  EXPECT_TRUE(restored->OutputEnabled());
  // The stream is not among the stored fields, so restoring has to create a new one.
  EXPECT_NE(restored->Stream(), nullptr);

  std::vector<uint8_t> changed = bytes;
  // The x resolution starts 8 bytes from the end, ahead of y (2 bytes) and colour output (4). Its
  // low byte comes first: 0x58, 0x02 is 600.
  changed[changed.size() - 8] = 0x58;  // x resolution 600
  changed[changed.size() - 7] = 0x02;
  restored.reset(Restore<GCheetah>(changed));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 600);

  // The version word starts at the first of the 20 bytes. The changed resolution is still in the
  // data, so getting 0 back shows that the fields were passed over.
  changed[changed.size() - 20] = 2;  // another version: its fields are not read
  restored.reset(Restore<GCheetah>(changed));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 0);
  EXPECT_NE(restored->Stream(), nullptr);

  std::unique_ptr<GCheetah> copy(static_cast<GCheetah*>(writer.CreateCopy()));
  EXPECT_TRUE(copy->IsEquivalentTo(&writer));
  // Equivalence does not extend to the stream: the copy has one of its own, so the two writers do
  // not write into the same buffer.
  EXPECT_NE(copy->Stream(), writer.Stream());
}

}  // namespace
}  // namespace xltest
