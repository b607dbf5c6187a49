// The PostScript output layer's formats, byte for byte, and its buffering.

#include "writers/postscript/PSLIB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "writers/postscript/CaptureSink.h"

namespace pstest {
namespace {

class PSLIBTest : public ::testing::Test {
 protected:
  // What the calls wrote, flushed.
  template <class F>
  std::string Written(F&& calls) {
    // Just the captured text is cleared. Settings and status of the layer carry over from one call
    // of Written to the next within a test, and several tests rely on that.
    sink.text.clear();
    calls();
    // The layer buffers its output, so without the flush the sink would still be empty.
    EXPECT_EQ(lib.Flush(), 0);
    return sink.text;
  }

  // Declared before the layer, which holds its address, so that it is built first and destroyed
  // last.
  CaptureSink sink;
  PSLIB lib{&sink};
};

TEST_F(PSLIBTest, LongRealsTruncateToFourDecimalsAfterASignOrBlank) {
  struct Case {
    float value;
    const char* text;
  };
  // 0.7f is stored as 0.69999999, so cutting after four decimals gives .6999 where rounding would
  // give .7000. A whole number is written without decimals, and negative zero gets the blank of a
  // positive number.
  for (const Case& c : {Case{0.7f, " .6999 "}, Case{12.5f, " 12.5000 "}, Case{-3.25f, "-3.2500 "},
                        Case{0.25f, " .2500 "}, Case{0.0f, " 0 "}, Case{-0.0f, " 0 "}, Case{0.0005f, " .0005 "},
                        Case{-1.5f, "-1.5000 "}, Case{100000.0f, " 100000 "},
                        // Beyond 2^31 nothing overflows.
                        Case{3.0e9f, " 3000000000 "}, Case{-5.0e9f, "-5000000000 "}}) {
    EXPECT_EQ(Written([&] { EXPECT_EQ(lib.WriteReal(c.value), 0); }), c.text) << c.value;
  }
}

TEST_F(PSLIBTest, CompactRealsLeaveOutAZeroIntegerPart) {
  struct Case {
    float value;
    const char* text;
  };
  // Unlike WriteReal, no blank stands in for a plus sign. Zero keeps its digit, since leaving it
  // out would leave no number at all.
  for (const Case& c : {Case{12.0f, "12 "}, Case{0.5f, ".5000 "}, Case{-0.25f, "-.2500 "}, Case{0.0f, "0 "},
                        Case{-0.5f, "-.5000 "}, Case{1.25f, "1.2500 "}, Case{0.0125f, ".0125 "},
                        // No 16-bit cut: 70000 stays 70000.
                        Case{70000.0f, "70000 "}, Case{-100000.5f, "-100000.5000 "}}) {
    EXPECT_EQ(Written([&] { EXPECT_EQ(lib.PutReal(c.value), 0); }), c.text) << c.value;
  }
}

TEST_F(PSLIBTest, ANumberWithoutTextFormLeavesTheErrorCommentAndStatus6) {
  // 3.0e38f is finite but still too large to be written, whereas the 3.0e9f of the test for long
  // reals is accepted.
  for (const float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 3.0e38f}) {
    uint16_t longStatus = 0;
    uint16_t compactStatus = 0;
    const std::string text = Written([&] {
      longStatus = lib.WriteReal(value);
      compactStatus = lib.PutReal(value);
    });
    EXPECT_EQ(longStatus, PSLIB::kBadNumber);
    EXPECT_EQ(compactStatus, PSLIB::kBadNumber);
    // The comment takes the place of the number and brings its own line breaks, so the PostScript
    // after it isn't swallowed by the comment. Two failing calls leave it twice.
    const std::string comment = "\r\n%% PSLIB error in converting GReal to asc\r\n";
    EXPECT_EQ(text, comment + comment) << value;
  }
}

// The first failure stays the layer's status through later calls that succeed, until a
// reset or ClearStatus.
TEST_F(PSLIBTest, TheFirstFailureIsKeptUntilClearedOrReset) {
  EXPECT_EQ(lib.Status(), 0);
  EXPECT_EQ(lib.PutReal(std::numeric_limits<float>::quiet_NaN()), PSLIB::kBadNumber);
  // A call returns its own result, here the unknown procedure set, while Status keeps the earlier
  // bad number.
  EXPECT_EQ(lib.BeginProcSet(7), PSLIB::kUnknownProcSet);
  EXPECT_EQ(lib.PutReal(1.5f), 0);
  EXPECT_EQ(lib.Status(), PSLIB::kBadNumber);
  lib.ClearStatus();
  EXPECT_EQ(lib.Status(), 0);
  // With the status cleared, the next failure is recorded as the first one.
  EXPECT_EQ(lib.BeginProcSet(7), PSLIB::kUnknownProcSet);
  EXPECT_EQ(lib.Status(), PSLIB::kUnknownProcSet);
  lib.Reset();
  EXPECT_EQ(lib.Status(), 0);
}

TEST_F(PSLIBTest, IntegersAreWrittenWholeFrom64Bits) {
  // The values are the lowest 16-bit signed number, the highest unsigned one and 2^40, which any
  // narrowing to 32 bits would turn into 0. Each number is followed by one blank.
  EXPECT_EQ(Written([&] {
              (void)lib.WriteShort(-32768);
              (void)lib.WriteUShort(65535);
              (void)lib.WriteInt(int64_t{1} << 40);
              (void)lib.PutInt(-7);
            }),
            "-32768 65535 1099511627776 -7 ");
}

TEST_F(PSLIBTest, Ascii85GroupsZerosFinalPartsAndLines) {
  lib.SetAscii85(1);
  const uint8_t zeros[4] = {0, 0, 0, 0};
  const uint8_t man[4] = {'M', 'a', 'n', ' '};
  const uint8_t last = 0xFF;
  // Four zero bytes shorten to z. The four bytes of "Man " arrive in two calls and still form the
  // one group 9jqo^, so the encoder has to carry an unfinished group between calls. The single
  // 0xFF is left over until EndData, which writes it as the two characters rr before the closing
  // ~>.
  EXPECT_EQ(Written([&] {
              (void)lib.BeginData(0, true);
              (void)lib.WriteData(zeros, 4);
              (void)lib.WriteData(man, 2);
              (void)lib.WriteData(man + 2, 2);
              (void)lib.WriteData(&last, 1);
              (void)lib.EndData(0, true);
            }),
            "\r\n<~z9jqo^rr~>\r\n");
  // Thirteen full groups make one line of 65 characters.
  std::vector<uint8_t> bytes(56, 0x41);
  const std::string lines = Written([&] { (void)lib.PutAscii85(bytes.data(), 56, true); });
  // 56 bytes are 14 groups of five characters: 65 on the first line, a line break, and the last
  // group on its own without a break or an end mark after it.
  ASSERT_EQ(lines.size(), 65u + 2 + 5);
  EXPECT_EQ(lines.substr(65, 2), "\r\n");
  EXPECT_EQ(lines.find("\r\n", 67), std::string::npos);
}

TEST_F(PSLIBTest, HexWritersBreakTheirLinesWhereTheyCount) {
  std::vector<uint8_t> bytes(40, 0xAB);
  // The position in the line is kept between calls: the break comes after 39 bytes, which is 19
  // bytes into the second call.
  const std::string continued = Written([&] {
    (void)lib.WriteHexContinued(bytes.data(), 20);
    (void)lib.WriteHexContinued(bytes.data(), 20);
  });
  std::string expected;
  for (int i = 0; i < 39; ++i) expected += "AB";
  EXPECT_EQ(continued, expected + "\r\nAB");
  std::vector<uint16_t> words(20, 0x0F1E);
  const std::string hexWords = Written([&] { (void)lib.WriteHexWords(words.data(), 20); });
  EXPECT_EQ(hexWords.substr(0, 1), "<");
  // The opening bracket and 19 words of four digits come before the break, and the twentieth word
  // goes to the next line.
  EXPECT_EQ(hexWords.substr(1 + 19 * 4, 2), "\r\n");
  EXPECT_EQ(hexWords.substr(hexWords.size() - 6), "0F1E> ");
  const uint8_t two[2] = {0x00, 0xF0};
  EXPECT_EQ(Written([&] { (void)lib.PutHexString(two, 2); }), "<00F0>");
  // Dash lengths are written as given, a negative one included.
  const int16_t dashes[2] = {30, -2};
  EXPECT_EQ(Written([&] { (void)lib.SetDash(dashes, 2); }), "[30 -2 ]W\r\n");
}

TEST_F(PSLIBTest, TaggedBinaryQuotesControlBytesAndEndsRunLengthData) {
  lib.SetTaggedBinary(1);
  // 0x04, 0x1B and 0x01 are control bytes that get quoted: each is sent as 0x01 and the byte XOR
  // 0x40, so 0x1B becomes 0x01 0x5B. 0x02 and 0x80 pass unchanged. The second 0x80 in the expected
  // text comes from EndData and is the end mark of run-length data.
  const uint8_t data[] = {0x04, 0x41, 0x1B, 0x01, 0x02, 0x80};
  EXPECT_EQ(Written([&] {
              (void)lib.BeginData(1, false);
              (void)lib.WriteData(data, sizeof data);
              (void)lib.EndData(1, true);
            }),
            std::string("\x01\x44\x41\x01\x5B\x01\x41\x02\x80\x80\r\n", 12));
  const std::string header = Written([&] { (void)lib.WriteHeader(true); });
  // The job opens with an end-of-job byte and then the switch to tagged binary, the order
  // StripTaggedBinary expects.
  EXPECT_EQ(header.substr(0, 3), std::string("\x04\x01\x4D", 3));
  EXPECT_EQ(header.substr(3, 16), "%!PS-Adobe-3.0\r\n");
}

TEST_F(PSLIBTest, OnlyFullBuffersReachTheSinkAndATextIsNotSplit) {
  const std::string line(100, 'x');
  for (int i = 0; i < 200; ++i) (void)lib.WriteString(line);
  EXPECT_EQ(lib.Flush(), 0);
  // Stops the test here if too little was written, before the first write is indexed.
  ASSERT_GE(sink.writes.size(), 2u);
  // 81 lines fit into 8192 bytes; the 82nd waits for the next buffer.
  EXPECT_EQ(sink.writes[0], 8100u);
  EXPECT_EQ(sink.text, [&] {
    std::string all;
    for (int i = 0; i < 200; ++i) all += line;
    return all;
  }());
  // A text longer than the buffer goes out in buffer-sized pieces.
  sink.text.clear();
  sink.writes.clear();
  const std::string big(20000, 'y');
  EXPECT_EQ(lib.WriteString(big), 0);
  EXPECT_EQ(lib.Flush(), 0);
  EXPECT_EQ(sink.text, big);
  // 20000 bytes cannot be kept whole in one buffer, so the rule against splitting a text gives way
  // and the first piece fills the buffer to its end.
  EXPECT_EQ(sink.writes[0], PSLIB::kBufferBytes);
}

TEST(PSLIBNoSink, WritesFailWithStatus5AtTheFullBufferAndWriteNothingPastIt) {
  // Has its own layer because the fixture's layer is always given a sink.
  PSLIB lib(nullptr);
  std::vector<uint8_t> bytes(PSLIB::kBufferBytes + 10, 'a');
  // Without a sink the missing target shows when the full buffer has to be emptied: the bytes up
  // to the limit are taken and the ten beyond it fail.
  EXPECT_EQ(lib.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size())), PSLIB::kNoSink);
  EXPECT_EQ(lib.BytesUsed(), PSLIB::kBufferBytes);
  EXPECT_EQ(lib.WriteString("more"), PSLIB::kNoSink);
  EXPECT_EQ(lib.WriteQuoted(bytes.data(), 1), PSLIB::kNoSink);
  // Operators report the same status as the raw writes, and neither these nor Flush move the fill
  // level.
  EXPECT_EQ(lib.Rectangle(0, 0, 10, 10, true), PSLIB::kNoSink);
  EXPECT_EQ(lib.Flush(), PSLIB::kNoSink);
  EXPECT_EQ(lib.BytesUsed(), PSLIB::kBufferBytes);
  EXPECT_EQ(lib.Status(), PSLIB::kNoSink);
}

TEST_F(PSLIBTest, APageDeviceBlockOfOnlyTheOutputBinHasNoEntries) {
  // The bin marks the block as pending although it adds no entry, so an empty dictionary goes out.
  lib.SetOutputBin(3, 1);
  EXPECT_TRUE(lib.IsPageDevicePending());
  EXPECT_EQ(Written([&] { (void)lib.WritePageDevice(); }),
            "[{\r\n<<>> setpagedevice\r\n} stopped cleartomark\r\n");
  EXPECT_FALSE(lib.IsPageDevicePending());
}

TEST_F(PSLIBTest, PageDeviceEntriesFollowTheirOrderAndAreSentOnce) {
  // The setters are called in a different order from the one in the expected text: economy mode is
  // set first and written last, so the order of the entries doesn't depend on the caller.
  lib.SetEconoMode(1);
  lib.SetNumCopies(3);
  lib.SetCollate(1);
  lib.SetResolution(600, 600);
  lib.SetDeferredMediaSelection(1);
  // Parentheses and the backslash would end or alter a PostScript string, so they are escaped with
  // a backslash, and the newline becomes \012.
  lib.SetMediaType("Bond (heavy)\\x\n");
  lib.SetPageSize(612, 792);
  // The block runs under stopped, so a device that refuses an entry doesn't end the job, and
  // cleartomark then removes whatever is left above the opening bracket.
  EXPECT_EQ(Written([&] { (void)lib.WritePageDevice(); }),
            "[{\r\n<</DeferredMediaSelection true\r\n/HWResolution [600 600]\r\n"
            "/PageSize [612 792] /ImagingBBox null\r\n/MediaType (Bond \\(heavy\\)\\\\x\\012)\r\n"
            "/NumCopies 3\r\n/Collate true\r\n/EconoMode true\r\n>> setpagedevice\r\n} stopped cleartomark\r\n");
  // Writing the block clears its pending entries, so a second one has none to repeat.
  EXPECT_EQ(Written([&] { (void)lib.WritePageDevice(); }), "[{\r\n<<>> setpagedevice\r\n} stopped cleartomark\r\n");
}

TEST_F(PSLIBTest, SettersThatChangeNothingMarkNothing) {
  // Zero copies, the media positions 254 and 255 and the initial orientation leave nothing to
  // send.
  lib.SetNumCopies(0);
  lib.SetMediaPosition(254);
  lib.SetMediaPosition(255);
  lib.SetOrientation(0);
  EXPECT_FALSE(lib.IsPageDevicePending());
  lib.SetPageSize(612, 792);
  (void)lib.WritePageDevice();
  // In portrait the short edge is put first, so 792 by 612 becomes the 612 by 792 already sent and
  // counts as no change.
  lib.SetPageSize(792, 612);
  EXPECT_FALSE(lib.IsPageDevicePending());
}

TEST_F(PSLIBTest, PageSizeIsShortEdgeFirstUnlessLandscapeOnADeviceThatDoesNotTurn) {
  struct Case {
    uint8_t orientation;
    int32_t deviceRotates;
    int16_t width;
    int16_t height;
  };
  // Orientations 1 and 3 are the landscape ones. They give 792 by 612 when the device doesn't
  // rotate, and keep the short edge first when it does.
  for (const Case& c : {Case{0, 0, 612, 792}, Case{1, 0, 792, 612}, Case{1, 1, 612, 792}, Case{2, 0, 612, 792},
                        Case{3, 0, 792, 612}, Case{3, 1, 612, 792}}) {
    PSLIB fresh(&sink);
    fresh.SetDeviceRotates(c.deviceRotates);
    fresh.SetOrientation(c.orientation);
    fresh.SetPageSize(612, 792);
    EXPECT_EQ(fresh.PageWidth(), c.width) << int{c.orientation} << ' ' << c.deviceRotates;
    EXPECT_EQ(fresh.PageHeight(), c.height) << int{c.orientation} << ' ' << c.deviceRotates;
  }
}

TEST_F(PSLIBTest, DuplexEntryByValueOrientationAndTumbleInversion) {
  struct Case {
    int16_t duplex;
    uint8_t orientation;
    bool inverted;
    const char* entry;
  };
  // The choice is made in the printer: the first pair is left on the stack when userdict holds
  // FieryXJdict, the second otherwise, and the surrounding dictionary takes up whichever pair is
  // there.
  const char* fieryLongFirst =
      "userdict /FieryXJdict known {/Duplex true /Tumble false}{/Duplex true /Tumble true} ifelse";
  const char* fieryShortFirst =
      "userdict /FieryXJdict known {/Duplex true /Tumble true}{/Duplex true /Tumble false} ifelse";
  // In portrait, value 1 means tumble and value 2 does not. Inversion turns value 1 to no tumble.
  // The landscape cases without inversion get the conditional entry, and values other than 1 and
  // 2, here 0 and 7, switch duplex off.
  for (const Case& c : {Case{1, 0, false, "/Duplex true /Tumble true"}, Case{1, 0, true, "/Duplex true /Tumble false"},
                        Case{1, 1, false, fieryLongFirst}, Case{2, 0, false, "/Duplex true /Tumble false"},
                        Case{2, 3, true, "/Duplex true /Tumble false"}, Case{2, 1, false, fieryShortFirst},
                        Case{0, 0, false, "/Duplex false"}, Case{7, 1, false, "/Duplex false"}}) {
    PSLIB fresh(&sink);
    fresh.SetOrientation(c.orientation);
    if (c.inverted) fresh.SetTumbleInverted();
    fresh.SetDuplex(c.duplex);
    sink.text.clear();
    (void)fresh.WritePageDevice();
    (void)fresh.Flush();
    // The line break belongs to the search text: without it a plain entry could be found inside
    // one of the conditional ones.
    EXPECT_NE(sink.text.find(std::string(c.entry) + "\r\n"), std::string::npos) << sink.text;
  }
}

TEST_F(PSLIBTest, HeaderCarriesTheCommentsAndASafeTitle) {
  const std::string untitled = Written([&] { (void)lib.WriteHeader(false); });
  // Searching backwards from position 0 can match at the start alone, so this checks that the text
  // begins with the version line.
  EXPECT_EQ(untitled.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
  EXPECT_NE(untitled.find("\r\n%%Title: Untitled Document\r\n"), std::string::npos);
  EXPECT_NE(untitled.find("\r\n%%LanguageLevel: 2\r\n%%EndComments\r\n\r\n%%BeginProlog\r\n"), std::string::npos);
  EXPECT_NE(untitled.find("%%BeginResource: procset KZ_Standard_Proc 1.0 0\r\n/KZ_Standard_Proc 200 dict dup begin"),
            std::string::npos);
  EXPECT_NE(untitled.find("%%BeginResource: procset MS_Win35_Proc 3 1\r\n/MS_Win35_Proc 94 dict def"),
            std::string::npos);
  EXPECT_NE(untitled.find("<</ProcessColorModel /DeviceGray>> setpagedevice\r\n"), std::string::npos);
  EXPECT_NE(untitled.find("KZ_Standard_Proc begin\r\nMS_Win35_Proc begin\r\n/pagegstatesave gstate def\r\n%%EndSetup\r\n"),
            std::string::npos);
  // The procedure sets go out once per reset, so the second header needs one to be complete again.
  lib.Reset();
  lib.SetTitle("Report\r\n%%EOF (final)");
  const std::string titled = Written([&] { (void)lib.WriteHeader(false); });
  // The two line-break characters became two blanks. Left in, they would put %%EOF at the start of
  // a line, where it reads as the end of the document.
  EXPECT_NE(titled.find("\r\n%%Title: Report  %%EOF (final)\r\n"), std::string::npos);
}

TEST_F(PSLIBTest, HalftoneSetupEndsWithTheScreen) {
  lib.SetHalftoneSetup(1);
  const std::string text = Written([&] { (void)lib.WriteHalftoneSetup(); });
  EXPECT_EQ(text.rfind("[{\r\n<</PostRenderingEnhance false\r\n/Install\r\n{\r\n", 0), 0u);
  // currentscreen pushes frequency, angle and spot function. The two exch pop pairs drop the first
  // two, so setscreen gets 106 and 45 with the spot function the device already had.
  const std::string screen = "\r\n106.0 45.0 currentscreen exch pop exch pop setscreen\r\n";
  EXPECT_EQ(text.substr(text.size() - screen.size()), screen);
  // The setting is still on, but the setup has been written once and isn't repeated.
  EXPECT_EQ(Written([&] { (void)lib.WriteHalftoneSetup(); }), "");
  lib.SetHalftoneSetup(0);
  EXPECT_EQ(Written([&] { (void)lib.WriteHalftoneSetup(); }), "");
}

TEST_F(PSLIBTest, TrailerClosesTheOpenProcSetsLastOpenedFirst) {
  (void)lib.WriteHeader(false);
  (void)lib.BeginPage();
  (void)lib.EndPage();
  (void)lib.Flush();
  // Header and page were flushed before, so just the trailer is compared. The header opened
  // KZ_Standard_Proc and then MS_Win35_Proc, and each end closes the one on top. The page count is
  // that of the single page begun and ended above.
  const std::string trailer = Written([&] { (void)lib.WriteTrailer(true); });
  EXPECT_EQ(trailer,
            "%%Trailer\r\n%%BoundingBox: TBD - Max of all pages\r\n%%DocumentNeededResources:\r\n"
            "%%DocumentSuppliedResources:\r\n%%+ procset KZ_Standard_Proc 1.0 0\r\n%%+ procset MS_Win35_Proc 3 1\r\n"
            "end\r\nend\r\n%%Pages: 1\r\n(%%[LastPage]%%) =\r\n%%EOF\r\n\x04");
}

TEST_F(PSLIBTest, ProcSetsAreSentOncePerResetExceptOnRequest) {
  std::string name;
  EXPECT_EQ(lib.GetProcSetName(0, name), 0);
  EXPECT_EQ(name, "KZ_Standard_Proc");
  // Index 2 is valid but has no name, while index 3 is unknown and also leaves the name empty.
  EXPECT_EQ(lib.GetProcSetName(2, name), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(lib.GetProcSetName(3, name), PSLIB::kUnknownProcSet);
  EXPECT_EQ(name, "");
  const std::string first = Written([&] { (void)lib.DownloadProcSet(0); });
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(Written([&] { (void)lib.DownloadProcSet(0); }), "");
  // Index 2 sends the text of set 0 again even though that was already sent.
  EXPECT_EQ(Written([&] { (void)lib.DownloadProcSet(2); }), first);
  lib.Reset();
  EXPECT_EQ(Written([&] { (void)lib.DownloadProcSet(0); }), first);
}

TEST_F(PSLIBTest, OperatorCallsWriteOperandsThenTheName) {
  struct Case {
    std::function<void(PSLIB&)> call;
    std::string text;
  };
  // Operands may be rearranged on the way: the rectangle from 10, 20 to 110, 70 is written as
  // width, height, left and top. The scale 0.12 becomes .1199 by the same cut to four decimals as
  // above. The empty operator is a zero byte, so its expected text needs an explicit length.
  const std::vector<Case> cases = {
      {[](PSLIB& l) { (void)l.Rectangle(10, 20, 110, 70, true); }, "100 50 10 20 B\r\n"},
      {[](PSLIB& l) { (void)l.Rectangle(10, 20, 110, 70, false); }, "100 50 10 20 BP\r\n"},
      {[](PSLIB& l) { (void)l.Ellipse(1, 2, 3, 4); }, "1 2 3 4 b D\r\n"},
      {[](PSLIB& l) { (void)l.Arc(1, 2, 3, 4, 5, 6, 7, 8, 1); }, "1 a 5 6 7 8 1 2 3 4 b A\r\n"},
      {[](PSLIB& l) { (void)l.RoundRectangle(1, 2, 3, 4, 5, 6); }, "1 2 3 4 b 5 6 d AB\r\n"},
      {[](PSLIB& l) { (void)l.ClipToRectangle(0, 0, 5, 6, 1); }, "1 e 5 6 0 0 CB\r\n"},
      {[](PSLIB& l) { (void)l.ScanLines(7, 3, 2); }, "S\r\n3 7 2 "},
      {[](PSLIB& l) { (void)l.SetRGBPen(1, 2, 3); }, "1 2 3 L\r\n"},
      {[](PSLIB& l) { (void)l.GSave(); }, "gsave\r"},
      {[](PSLIB& l) { (void)l.EmptyOperator(); }, std::string("\0\r\n", 3)},
      {[](PSLIB& l) { (void)l.Translate(0, 792); }, "0 792 AE\r\n"},
      {[](PSLIB& l) { (void)l.Scale(0.12f, -0.12f); }, ".1199 -.1199 AC\r\n"},
      {[](PSLIB& l) { (void)l.BeginImage(1, 8, 4, 3, 40, 30); }, "1 h 8 i 4 j 3 k 40 30 g AP\r\n"},
      {[](PSLIB& l) { (void)l.BeginPattern(0, 1, 8, 8, 32, 32, 1); }, "0 h 1 i 1 m 8 j 8 k 32 32 g AM\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&] { c.call(lib); }), c.text);
  }
  // The fourth operand of a block names the data encoding: 1 with neither option set, 2 for
  // ASCII85 and 0 for tagged binary. Tagged binary wins when both are set, as in the last call,
  // and there the length line ends in a line break where the others have a blank.
  lib.SetDataLength(12);
  EXPECT_EQ(Written([&] { (void)lib.ImageBlock(0, 3, 1); }), "0 3 1 1 AQ\r\n12 l ");
  lib.SetAscii85(1);
  EXPECT_EQ(Written([&] { (void)lib.PatternBlock(0, 3, 0); }), "0 3 0 2 AN\r\n12 l ");
  lib.SetTaggedBinary(1);
  EXPECT_EQ(Written([&] { (void)lib.ImageBlock(0, 3, 1); }), "0 3 1 0 AQ\r\n12 l\r\n");
}

TEST_F(PSLIBTest, RasterOperationsDrawnThroughAMask) {
  for (const int32_t rop : {34, 136, 184, 186, 226}) {
    (void)lib.SetRasterOp(rop);
    EXPECT_EQ(lib.RopNeedsMask(), 1) << rop;
  }
  // The low byte of 0xAA22 is 34, which needs a mask on its own, so the whole value has to be
  // compared and not just its low byte.
  for (const int32_t rop : {0, 204, 170, 0xAA22}) {
    (void)lib.SetRasterOp(rop);
    EXPECT_EQ(lib.RopNeedsMask(), 0) << rop;
  }
}

TEST_F(PSLIBTest, FontDefinitionAndText) {
  // The vertical scale is negative because page coordinates run downwards, and glyphs would
  // otherwise stand on their heads.
  EXPECT_EQ(Written([&] { (void)lib.DefineFont("(Courier000)", 10, 0, 0, 1, 1, 0); }),
            "[  10  0  0 -10  0 0 ]  0  (Courier000) DF ");
  const uint8_t codes[2] = {'H', 'i'};
  const int16_t advances[2] = {5, 6};
  EXPECT_EQ(Written([&] { (void)lib.ShowText(codes, 2, advances, nullptr, 1, 0); }), "\r\n<4869> [5 6 ] 0  XS\r\n");
  // The call with one code uses SH and leaves out its advance, where the one above writes one
  // advance per code and uses XS.
  EXPECT_EQ(Written([&] { (void)lib.ShowText(codes, 1, advances, nullptr, 1, 2); }), "\r\n<48>  2  SH\r\n");
}

}  // namespace
}  // namespace pstest
