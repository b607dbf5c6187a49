// The PostScript writer's job and page protocol, its stored form, and the jobs it writes
// rendered by Ghostscript.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/ModelRoundTrip.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/commands/GDownloadHeaderCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "ol/strings/OLWString.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "writers/FullChannelJob.h"
#include "writers/postscript/PostScriptFixture.h"

namespace pstest {
namespace {

// Job runs a whole document, while the tests that change settings between pages or inspect return
// codes call the steps themselves.
class PostScriptJob : public PostScriptFixture {};

TEST_F(PostScriptJob, AOnePageJobIsStructuredAndRendersOneLetterPage) {
  const std::string text = Job(1);
  // rfind with position 0 can match only at the start, so this checks the job's first line.
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
  EXPECT_NE(text.find("%%Title: Doc\r\n"), std::string::npos);
  // Without a resolution the job is 600 by 600.
  EXPECT_NE(text.find("[{\r\n<</DeferredMediaSelection true\r\n/HWResolution [600 600]\r\n"), std::string::npos);
  EXPECT_NE(text.find("%%Page: 1 1\r\n%%BeginPageSetup\r\n"), std::string::npos);
  // One device pixel is 72 / 600 = .12 point, written as .1199. The negative y scale and the
  // origin at 792 make y run down from the top edge.
  EXPECT_NE(text.find("AF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n"), std::string::npos) << text;
  // The three closing lines are 12, 20 and 7 characters long with their line ends, 39 together.
  EXPECT_EQ(text.substr(text.size() - 39), "%%Pages: 1\r\n(%%[LastPage]%%) =\r\n%%EOF\r\n");
  const Rendering r = Rendered();
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].width, 612);
  EXPECT_EQ(r.pages[0].height, 792);
}

TEST_F(PostScriptJob, ADocumentWithoutPagesIsOnlyTheTrailer) {
  const std::string text = Job(0);
  // The header is written with the first page, so a document that never starts one has nothing
  // before its trailer.
  EXPECT_EQ(text.rfind("%%Trailer\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find("%!PS"), std::string::npos);
  EXPECT_TRUE(Rendered().pages.empty());
}

TEST_F(PostScriptJob, TheDocumentNameCannotEndItsComment) {
  ASSERT_EQ(StartDocument(u"Q3 (draft)\r\n%%EOF\\"), 0);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  // The carriage return and line feed each become a space. Left in, they would end the title
  // comment and put %%EOF on a line of its own. The backslash stays single because this is a
  // comment, not a PostScript string.
  EXPECT_NE(Text().find("%%Title: Q3 (draft)  %%EOF\\\r\n"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptJob, CopiesOfTheJobAndOfAPage) {
  SetJob(attr::kJobCopies, 3);
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  // Set between the pages, so only the second page carries its own count.
  SetPage(attr::kPageCopies, 2);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const std::string text = Text();
  const size_t setup = text.find("%%BeginSetup");
  const size_t page2 = text.find("%%Page: 2 2");
  EXPECT_NE(text.find("/NumCopies 3\r\n/Collate true\r\n", setup), std::string::npos);
  // The page's count replaces the job's 3 from here on, and collation is turned off with it.
  EXPECT_NE(text.find("[{\r\n<</NumCopies 2\r\n/Collate false\r\n>> setpagedevice", page2), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 5u);  // three of the first page, two of the second
}

TEST_F(PostScriptJob, MediaPositionIsSentWhenTheTrayChangesAndManualFeedIsPosition3) {
  AddNumberMap(attr::kPDLTrayMap, {{1, 7}, {2, 253}, {3, 254}});
  // The first tray is already known when the document starts, before the loop sets it again for
  // the page.
  SetPage(attr::kInputBin, 1);
  ASSERT_EQ(StartDocument(), 0);
  for (const int16_t bin : {1, 1, 2, 3}) {
    SetPage(attr::kInputBin, bin);
    ASSERT_EQ(StartPage(), 0);
    ASSERT_EQ(EndPage(), 0);
  }
  ASSERT_EQ(EndDocument(), 0);
  const std::string text = Text();
  EXPECT_EQ(Count(text, "/MediaPosition 7\r\n"), 1);
  EXPECT_EQ(Count(text, "/ManualFeed false\r\n/MediaPosition 7\r\n"), 1);
  EXPECT_EQ(Count(text, "/ManualFeed true\r\n/MediaPosition 3\r\n"), 1);
  // Four pages give only two positions. The repeated bin 1 adds none, and bins 2 and 3 together
  // add just the manual feed entry.
  EXPECT_EQ(Count(text, "/MediaPosition"), 2);
  EXPECT_EQ(Rendered().pages.size(), 4u);
}

TEST_F(PostScriptJob, ALandscapeLetterPageIsLongEdgeFirstAndDrawnAcrossIt) {
  SetPage(attr::kOrientation, 90);
  SetPageMedia(LetterMedia());
  const std::string text = Job(1);
  // The two sides of the 612 by 792 sheet change places, and the rendered page has to follow.
  EXPECT_NE(text.find("/PageSize [792 612] /ImagingBBox null\r\n"), std::string::npos);
  const Rendering r = Rendered();
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].width, 792);
  EXPECT_EQ(r.pages[0].height, 612);
}

TEST_F(PostScriptJob, NegativeImageForcesGrayAndInvertsEveryPage) {
  SetJob(attr::kNegativeImage, 1);
  // Asks for colour on purpose: the negative image must win, as the gray colour model and
  // ColourOutput below show.
  SetJob(attr::kPrintColorAsGray, 0);
  const std::string text = Job(2);
  EXPECT_NE(text.find("<< /CMYKInkSet 0 >> setpagedevice\r\n\r\n<< /SpotColorMatching false >> setpagedevice\r\n\r\n"
                      "<</ProcessColorModel /DeviceGray>> setpagedevice\r\n"),
            std::string::npos);
  // The transfer function maps a gray g to 1 - g. It has to be set before erasepage, because the
  // erased white then goes through it and comes out black. It is repeated for each page.
  EXPECT_EQ(Count(text, "gsave\r\n{1 exch sub} settransfer erasepage\r\n/MOVE 1 def\r\n"), 2);
  EXPECT_FALSE(writer->ColourOutput());
  const Rendering r = Rendered();
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_LT(r.pages[0].MeanGray(0, 0, 612, 792), 1);  // white paper printed black
}

TEST_F(PostScriptJob, JobSettingsReachTheSetup) {
  SetJob(attr::kResolution, 1);
  SetJob(attr::kResolutionX, 1200);
  SetJob(attr::kResolutionY, 1200);
  SetJob(attr::kDuplex, 1);
  SetJob(attr::kEconoMode, 1);
  SetJob(attr::kPrintPSErrors, 1);
  SetJob(attr::kPSOption1, 0);
  SetJob(attr::kPSOption2, 850);
  SetJob(attr::kPSOption3, 150);
  // The setting is a key: 2 selects the map's entry, whose text is then written at the start of
  // the setup.
  SetJob(attr::kCMYKInksetEmulation, 2);
  AddTextMap(attr::kCMYKInksetPSMap, {{2, "<< /CMYKInkSet 2 >> setpagedevice"}});
  SetJob(attr::kEdgeToEdge, 1);
  const std::string text = Job(1);
  EXPECT_NE(text.find("/HWResolution [1200 1200]\r\n"), std::string::npos);
  EXPECT_NE(text.find("/Duplex true /Tumble true\r\n"), std::string::npos);
  EXPECT_NE(text.find("/EconoMode true\r\n/ExtendedPrintArea true\r\n"), std::string::npos);
  EXPECT_NE(text.find("%%BeginResource: file KZ_PS_ErrorHandler 1.0 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("%%+ file KZ_PS_ErrorHandler 1.0 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("%%BeginSetup\r\n<< /CMYKInkSet 2 >> setpagedevice\r\n"), std::string::npos);
  // The options are in tenths: 850 is written as 85.0 and 150 as 15.0. currentscreen pushes
  // frequency, angle and spot function, and the two exch pop pairs drop the first two, so the new
  // frequency and angle are combined with the device's own spot function.
  EXPECT_NE(text.find("85.0 15.0 currentscreen exch pop exch pop setscreen\r\n"), std::string::npos);
  // Twice the resolution halves the scale: 72 / 1200 = .06, written as .0599.
  EXPECT_NE(text.find("AF\r\n0 792 AE\r\n.0599 -.0599 AC\r\n"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptJob, TheDeviceLayingPagesOutInvertsTheTumble) {
  // The same duplex value gives "Tumble true" when the device does not lay out the pages.
  driver.layout = 1;
  SetJob(attr::kDuplex, 1);
  EXPECT_NE(Job(1).find("/Duplex true /Tumble false\r\n"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptJob, TaggedBinaryJobsStartWithTheSwitchAndRender) {
  SetJob(attr::kPSItem574, 0);
  SetJob(attr::kPSItem577, 1);
  SetJob(attr::kPSItem578, 1);
  const std::string text = Job(1);
  // 0x04 ends whatever came before, and 0x01 followed by M switches the interpreter to tagged
  // binary. The explicit length keeps the comparison to exactly these three bytes.
  EXPECT_EQ(text.substr(0, 3), std::string("\x04\x01\x4D", 3));
  EXPECT_EQ(text.back(), '\x04');
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptJob, PassThroughOfThisWriterFollowsTheType3SetAndOthersAreIgnored) {
  const std::string own = "gsave 0 setgray 100 100 moveto 200 0 rlineto 0 200 rlineto -200 0 rlineto fill grestore\r\n";
  Job(1, [&] {
    // 768 is this writer's class id, so the data is written. The command with 767 below is
    // dropped, yet still returns 0.
    EXPECT_EQ(Put(new GPassThroughCommand(reinterpret_cast<const uint8_t*>(own.data()), own.size(), 768, 0)), 0);
    const std::string other = "NOT FOR THIS WRITER";
    EXPECT_EQ(Put(new GPassThroughCommand(reinterpret_cast<const uint8_t*>(other.data()), other.size(), 767, 0)), 0);
  });
  const std::string text = Text();
  EXPECT_EQ(text.find("NOT FOR THIS WRITER"), std::string::npos);
  EXPECT_NE(text.find("KZ_Standard_Proc begin\r\n% Support for downloaded Type 3"), std::string::npos);
  EXPECT_NE(text.find("\r\n end\r\n" + own), std::string::npos);
  // Read after the job has ended, when no page is left to have coordinates.
  EXPECT_EQ(writer->CoordinateModeNow(), GPostScript::kNoCoordinates);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptJob, InJobMode1OnlyTheDataAndTheProcSetBracketsAreWritten) {
  SetJob(attr::kPSItem600, 1);
  const std::string own = "%!PS\r\n0 setgray 72 72 144 144 rectfill\r\n";
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(writer->CoordinateModeNow(), GPostScript::kPageSpace);
  EXPECT_EQ(Put(new GPassThroughCommand(reinterpret_cast<const uint8_t*>(own.data()), own.size(), 768, 0)), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  // Nothing is drawn here, so the output is the data alone, with no header, page setup, proc set
  // or trailer.
  EXPECT_EQ(Text(), own);
  EXPECT_TRUE(Rendered().pages.empty());  // the data shows no page of its own
}

TEST_F(PostScriptJob, DownloadHeadersSendTheProcSetAgainOrTheFontSets) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(Put(new GDownloadHeaderCommand(19, 0)), 0);
  EXPECT_EQ(Put(new GDownloadHeaderCommand(3, 0)), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  // One copy comes from the start of the job, so the two commands together add exactly one more.
  EXPECT_EQ(Count(Text(), "%%BeginResource: procset KZ_Standard_Proc 1.0 0\r\n"), 2);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptJob, AChannelThatFillsHalfWayThroughAPageEndsTheJobWithItsFailure) {
  // The shared check is given a factory, which makes a new graphic at each call.
  writerstest::ExpectAFullChannelEndsTheJob(
      *this, [] { return new GRectangleGraphic(GRect{100, 100, 400, 300}, nullptr, 0); });
}

TEST_F(PostScriptJob, AFailedWriteSilencesTheWriterAndEndsTheJobWithItsStatus) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  channel->writeStatus = 0x77;
  EXPECT_EQ(EndPage(), 0x77);
  EXPECT_FALSE(writer->OutputEnabled());
  // The channel works again from here, but the writer must keep reporting the first failure and
  // write nothing more, not even the trailer.
  channel->writeStatus = 0;
  EXPECT_EQ(StartPage(), 0x77);
  EXPECT_EQ(EndPage(), 0x77);
  EXPECT_EQ(EndDocument(), 0x77);
  EXPECT_EQ(Text().find("%%Trailer"), std::string::npos);
}

TEST_F(PostScriptJob, ResetStartsTheOutputLayerOver) {
  Job(1);
  writer->Reset();
  EXPECT_EQ(writer->Output()->ProcSetsSent(), 0u);
  EXPECT_EQ(writer->JobMode(), 0);
  // Emptied so that the search and the rendering below see only the second job. Without the reset
  // the writer could take the proc set as already sent.
  channel->bytes.clear();
  EXPECT_NE(Job(1).find("%%BeginResource: procset KZ_Standard_Proc"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

class GPostScriptFileTest : public pipeline::test::PipelineFileTest {};

TEST_F(GPostScriptFileTest, StoredFieldsFollowTheDeviceAndOtherVersionsKeepDefaults) {
  GPostScript writer(OLCString("PostScript"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                     GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  const std::vector<uint8_t> bytes = Save(&writer);
  EXPECT_EQ(bytes.size(), writer.RecursiveStoredSize());
  // The expected fields add up to 20 bytes: three words of 4 and four shorts of 2. The offsets
  // used further down count back from the end of this block, so a new field changes all of them.
  std::vector<uint8_t> tail;
  pipeline::test::AppendWord(tail, 1);   // version
  pipeline::test::AppendShort(tail, 1);  // field 3
  pipeline::test::AppendShort(tail, 0);  // output status
  pipeline::test::AppendWord(tail, 1);   // output enabled
  pipeline::test::AppendShort(tail, 0);  // x resolution
  pipeline::test::AppendShort(tail, 0);  // y resolution
  pipeline::test::AppendWord(tail, 0);   // colour output
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 20, bytes.end()), tail);

  std::vector<uint8_t> changed = bytes;
  // Low byte first: 0x58 and 0x02 make 0x0258, which is 600.
  changed[changed.size() - 8] = 0x58;  // x resolution 600
  changed[changed.size() - 7] = 0x02;
  changed[changed.size() - 4] = 1;  // colour output
  std::unique_ptr<GPostScript> restored(Restore<GPostScript>(changed));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 600);
  EXPECT_TRUE(restored->ColourOutput());
  EXPECT_FALSE(restored->IsEquivalentTo(&writer));
  // Saving again must give back every byte, so no field is lost or altered on the way.
  EXPECT_EQ(Save(restored.get()), changed);

  // The bytes still hold 600, so reading 0 below shows that the fields were skipped, while the
  // output layer exists all the same.
  changed[changed.size() - 20] = 2;  // another version: its fields are not read
  restored.reset(Restore<GPostScript>(changed));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 0);
  EXPECT_NE(restored->Output(), nullptr);

  std::unique_ptr<GPostScript> copy(static_cast<GPostScript*>(writer.CreateCopy()));
  EXPECT_TRUE(copy->IsEquivalentTo(&writer));
  // The copy is equal in value but has an output layer of its own, so writing through one does not
  // share state with the other.
  EXPECT_NE(copy->Output(), writer.Output());
  EXPECT_TRUE(copy->IsDerivedFrom(765));
  // The same number that pass-through commands carry to address this writer.
  EXPECT_EQ(copy->ClassId(), 768);
}

// The writer's own fields through both virtual-stream forms. (The peripheral base does
// not come back equivalent through them, for any writer, so the fields are compared.)
TEST_F(GPostScriptFileTest, ItsFieldsRoundTripThroughTheBinaryAndTextStreams) {
  GPostScript writer(OLCString("PostScript"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                     GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  std::vector<uint8_t> changed = Save(&writer);
  // The stored bytes are edited to get values other than the defaults: 0x2C and 0x01 make 0x012C,
  // which is 300.
  changed[changed.size() - 8] = 0x2C;  // x resolution 300
  changed[changed.size() - 7] = 0x01;
  changed[changed.size() - 4] = 1;  // colour output
  std::unique_ptr<GPostScript> source(Restore<GPostScript>(changed));
  ASSERT_NE(source, nullptr);
  // Takes ownership of the restored object and deletes it at the end. A failed ASSERT leaves only
  // the lambda, so the second stream form is still checked.
  const auto check = [&](MPersistentObject* restored) {
    auto* back = dynamic_cast<GPostScript*>(restored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->XResolution(), 300);
    EXPECT_TRUE(back->ColourOutput());
    EXPECT_TRUE(back->OutputEnabled());
    EXPECT_NE(back->Output(), nullptr);
    delete restored;
  };
  check(model::test::StreamRoundTrip<OLBinaryOutStream, OLBinaryInStream>(source.get()));
  check(model::test::StreamRoundTrip<OLTextOutStream, OLTextInStream>(source.get()));
}

}  // namespace
}  // namespace pstest

namespace pstest {
namespace {

class PostScriptModes : public PostScriptFixture {};

TEST_F(PostScriptModes, InGsaveModePassThroughRunsInASavedStateWithoutClip) {
  // Has to be set before the job starts. The data is then wrapped in gsave and grestore, and the
  // writer's own state survives it.
  driver.flags = GPostScript::kSavedStatePassThroughFlag;
  const std::string own = "0 setgray 100 100 200 200 rectfill\r\n";
  Job(1, [&] {
    GBrush black(new GColorPaint(new GRGBColor(0, 0, 0, 255)), 0);
    EXPECT_EQ(writer->SetBrush(&black), 0);
    EXPECT_EQ(Put(new GPassThroughCommand(reinterpret_cast<const uint8_t*>(own.data()), own.size(), 768, 0)), 0);
    EXPECT_EQ(writer->CoordinateModeNow(), GPostScript::kPageSpace);
    GRectangleGraphic rectangle(GRect{600, 3000, 1200, 3600}, nullptr, 0);
    EXPECT_EQ(writer->DrawRectangle(&rectangle), 0);
    // The mode changes from page to device space only with the drawing call, not when the
    // pass-through ends.
    EXPECT_EQ(writer->CoordinateModeNow(), GPostScript::kDeviceSpace);
  });
  const std::string text = Text();
  // No colour is sent again after grestore, which brings back the one in force before gsave.
  EXPECT_NE(text.find("\r\n end\r\ngsave\rY\r\n" + own + "grestore\rO\r\n600 600 600 3000 B\r\n"), std::string::npos)
      << text;
  const Rendering r = Rendered();
  // The data's square spans 100 to 300. Finding it black at these device pixels, counted from the
  // top, shows that it was drawn under the writer's scaled axes and not in points from the bottom.
  EXPECT_LT(r.pages[0].MeanGray(110 * 72 / 600, 110 * 72 / 600, 290 * 72 / 600, 290 * 72 / 600), 10);
  EXPECT_LT(r.pages[0].MeanGray(80, 370, 140, 420), 10);
}

TEST_F(PostScriptModes, InJobMode1DrawingBetweenPassThroughsOpensTheGraphicsProcSet) {
  SetJob(attr::kPSItem600, 1);
  const std::string head = "%!PS-Adobe-3.0\r\n";
  // The data itself ends the page, which is why this job renders one although the writer adds no
  // page end.
  const std::string tail = "showpage\r\n";
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(Put(new GPassThroughCommand(reinterpret_cast<const uint8_t*>(head.data()), head.size(), 768, 0)), 0);
  GBrush black(new GColorPaint(new GRGBColor(0, 0, 0, 255)), 0);
  EXPECT_EQ(writer->SetBrush(&black), 0);
  GRectangleGraphic rectangle(GRect{72, 72, 144, 144}, nullptr, 0);
  EXPECT_EQ(writer->DrawRectangle(&rectangle), 0);
  EXPECT_EQ(Put(new GPassThroughCommand(reinterpret_cast<const uint8_t*>(tail.data()), tail.size(), 768, 0)), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const std::string text = Text();
  EXPECT_EQ(text.rfind(head + "%%BeginResource: procset KZ_Standard_Proc 1.0 0\r\n", 0), 0u) << text.substr(0, 200);
  // The proc set's dictionary is opened for the drawing and closed with "end" before the next
  // data, so that data does not run with the writer's names in scope. No origin or scale is sent
  // either.
  EXPECT_NE(text.find("%%EndResource\r\nKZ_Standard_Proc begin\r\n0 AK\r\n0 F\r\nO\r\n72 72 72 72 B\r\nend\r\n" + tail),
            std::string::npos);
  const Rendering r = Rendered();
  ASSERT_EQ(r.pages.size(), 1u);
  // Without a page size of its own the page is the reader's default size.
  const int height = r.pages[0].height;
  // Without the writer's scaling the square lies 72 to 144 points from the bottom, so its rows are
  // counted back from the page height.
  EXPECT_LT(r.pages[0].MeanGray(80, height - 136, 136, height - 80), 1);
}

TEST_F(PostScriptModes, AnAbortedJobIsFlushedWithoutTrailer) {
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  // Sent in the middle of a page, without EndPage or EndDocument. What was written so far must
  // still reach the channel, and the document must count as closed.
  EXPECT_EQ(Put(new GJobAbort()), 0);
  EXPECT_NE(Text().find("%%EndPageSetup"), std::string::npos);
  EXPECT_EQ(Text().find("%%Trailer"), std::string::npos);
  EXPECT_FALSE(writer->IsDocumentOpen());
}

// Accepts all output but reports failure 0x55 whenever a page break is asked for.
class BreakingChannel : public pipeline::test::MemoryOutputChannel {
 public:
  uint16_t PageBreak() override { return 0x55; }
};

TEST_F(PostScriptModes, AChannelThatCannotBreakThePageStopsTheSecondPage) {
  // Replaces the fixture's channel before the writer has sent anything, and the new one is opened
  // by hand on the next line.
  channel = std::make_unique<BreakingChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  ASSERT_EQ(EndPage(), 0);
  // The break is asked for when the second page starts, so the first page completes normally and
  // the second gets no %%Page comment.
  EXPECT_EQ(StartPage(), 0x55);
  EXPECT_EQ(Count(Text(), "%%Page:"), 1);
}

}  // namespace
}  // namespace pstest
