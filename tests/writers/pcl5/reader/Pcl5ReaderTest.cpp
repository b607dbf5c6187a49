// The tests' PCL 5 reader itself: escape sequences in all their forms, data commands,
// text, PJL after a universal exit, the vector language with its special instructions and
// the encoded polylines of PE, and malformed streams that stop with a clear error and keep
// every command read before it.

#include "writers/pcl5/reader/Pcl5Reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "writers/pcl5/GPclTemplate.h"

namespace {

using pcl5test::Command;
using pcl5test::EncodedItem;
using pcl5test::Language;
using pcl5test::Parse;
using pcl5test::Parsed;
using Lines = std::vector<std::string>;

// A stream that must be read to its end, with the readable form expected for each command. The
// bytes are a string_view, so the tables build them with the sv suffix: a plain C string would end
// at its first NUL, and some streams hold 0x00 as data.
struct ReadCase {
  std::string_view what;
  std::string_view bytes;
  Lines lines;
};

// The checks are EXPECT, not ASSERT, so one failing case is reported under its own name and the
// loop goes on to the next. The dump in the first message shows how far the parse came and where
// it stopped.
void ExpectReads(const ReadCase& c, Language start) {
  const Parsed parsed = Parse(c.bytes, start);
  EXPECT_TRUE(parsed.ok()) << c.what << ": " << pcl5test::Dump(parsed);
  EXPECT_EQ(parsed.Lines(), c.lines) << c.what;
}

// ESC E is spelled \x1B\x45 because a hex escape in a C++ literal swallows every hex digit after
// it, and "\x1BE" would be one oversized character. The break in "\xFF" "1Y" has the same reason.
TEST(Pcl5Reader, ReadsEscapeSequencesTextAndData) {
  using namespace std::string_view_literals;
  // A lower-case parameter character keeps a combined sequence open and an upper-case one ends it,
  // yet both come out in upper case: "\x1B(s1p12.5v0s3T" gives four commands, with the prefix
  // ESC(s repeated in each. Data is taken by count, so the 1B 45 after "2W" stays data and resets
  // nothing. The last case shows that "@PJL" is plain text again once ESC E has ended the PJL
  // lines.
  const ReadCase cases[] = {
      {"a return to PCL", "\x1B%0A"sv, {"ESC%0A"}},
      {"the job reset at 600 dpi",
       "\x1B\x45\x1B\x26\x75\x36\x30\x30\x44\x1B\x2A\x74\x36\x30\x30\x52"sv,
       {"ESC E", "ESC&u600D", "ESC*t600R"}},
      {"a combined sequence, one command per parameter",
       "\x1B(s1p12.5v0s3T"sv,
       {"ESC(s1P", "ESC(s12.5V", "ESC(s0S", "ESC(s3T"}},
      {"no group character, and the universal exit", "\x1B(8U\x1B%-12345X"sv, {"ESC(8U", "ESC%-12345X"}},
      {"an empty value field and signed values", "\x1B*rB\x1B&a+720H\x1B*p-50Y"sv,
       {"ESC*rB", "ESC&a+720H", "ESC*p-50Y"}},
      {"a data command whose data holds an ESC", "\x1B*c2W\x1B\x45\x1B*c5G"sv,
       {"ESC*c2W <1B 45>", "ESC*c5G"}},
      {"data in the middle of a combined sequence", "\x1B*b2m2w\x00\xFF" "1Y"sv,
       {"ESC*b2M", "ESC*b2W <00 FF>", "ESC*b1Y"}},
      {"an empty raster row", "\x1B*b0W"sv, {"ESC*b0W <>"}},
      {"text and control codes", "Hello \"you\"\r\n\x0C\x07\xE9"sv,
       {"TEXT \"Hello \\x22you\\x22\"", "CR", "LF", "FF", "CTL 0x07", "TEXT \"\\xE9\""}},
      {"PJL lines after the universal exit",
       "\x1B%-12345X@PJL SET RESOLUTION=600\r\n@PJL ENTER LANGUAGE=PCL\n\x1B\x45@PJL"sv,
       {"ESC%-12345X", "PJL \"@PJL SET RESOLUTION=600\"", "PJL \"@PJL ENTER LANGUAGE=PCL\"", "ESC E",
        "TEXT \"@PJL\""}},
  };
  for (const ReadCase& c : cases) ExpectReads(c, Language::kPcl);
}

TEST(Pcl5Reader, KeepsEachCommandsPlaceValueAndData) {
  using namespace std::string_view_literals;
  // Byte positions: "AB" is 0 to 1, ESC * b 3 m is 2 to 6, 4 W is 7 to 8, its data 9 to 12, and
  // the last sequence starts at 13.
  const Parsed parsed = Parse("AB\x1B*b3m4W\x01\x02\x03\x04\x1B&l-1.5C"sv);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_EQ(parsed.Names(), (Lines{"TEXT", "ESC*bM", "ESC*bW", "ESC&lC"}));
  const Command& mode = parsed.commands[1];
  EXPECT_EQ(mode.offset, 2u);
  EXPECT_EQ(mode.length, 5u);  // ESC * b 3 m
  const Command& row = parsed.commands[2];
  // A later command of a combined sequence starts at its own value field, not at the shared ESC.
  EXPECT_EQ(row.offset, 7u);
  EXPECT_EQ(row.length, 6u);  // 4 W and the four data bytes
  EXPECT_EQ(row.data, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(row.carriesData);
  EXPECT_DOUBLE_EQ(parsed.commands[3].Number(), -1.5);
  EXPECT_EQ(parsed.Count("ESC*bW"), 1u);
  // Find returns a pointer into the commands vector, so the addresses must match; it stays valid
  // only while parsed is alive and its vector unchanged.
  EXPECT_EQ(parsed.Find("ESC&lC"), &parsed.commands[3]);
  EXPECT_EQ(parsed.Find("ESC E"), nullptr);
}

TEST(Pcl5Reader, ReadsVectorInstructions) {
  using namespace std::string_view_literals;
  // A sign starts a new number, so "pr-10-20" holds two parameters, and numbers keep their
  // spelling, as "-.5" shows. The label cases depend on state carried between instructions: after
  // "DT@" a label ends at "@", and a bare DT or a reset brings 0x03 back. If the reset failed to
  // do so, "LBz" would run to the end of the stream and fail. The literal is split before "DT"
  // because D is a hex digit.
  const ReadCase cases[] = {
      {"into the vector language and back",
       "\x1B%0BIN;SP1;PA10,20;PD30,-40.5;PU\x1B%0A"sv,
       {"ESC%0B", "IN", "SP1", "PA10,20", "PD30,-40.5", "PU", "ESC%0A"}},
      {"instructions back to back", "\x1B%1BIWPU10,20RQ30,40FT22,5CF2PDBZ1,2,3,4,5,6PM0"sv,
       {"ESC%1B", "IW", "PU10,20", "RQ30,40", "FT22,5", "CF2", "PD", "BZ1,2,3,4,5,6", "PM0"}},
      {"spaces, signs and lower case as separators", "\x1B%0Bpr-10-20 ;PA 10 20;;SC0,0.5000,0,-.5,2"sv,
       {"ESC%0B", "PR-10,-20", "PA10,20", "SC0,0.5000,0,-.5,2"}},
      {"labels, a new label terminator, symbol mode and a comment",
       "\x1B%0BLBHi; there\x03" "DT@,1;LBab@SM*;SM;CO \"a note\";DT;LBx\x03"sv,
       {"ESC%0B", "LB \"Hi; there\"", "DT@,1", "LB \"ab\"", "SM*", "SM", "CO\"a note\"", "DT", "LB \"x\""}},
      {"a reset leaves the vector language and the label terminator", "\x1B%0BDT@;\x1B\x45\x1B%0BLBz\x03"sv,
       {"ESC%0B", "DT@", "ESC E", "ESC%0B", "LB \"z\""}},
  };
  for (const ReadCase& c : cases) ExpectReads(c, Language::kPcl);
  // The stream may stop in either language without an error; endLanguage tells which was in force.
  EXPECT_EQ(Parse("\x1B%0BPM0;").endLanguage, Language::kVector);
  EXPECT_EQ(Parse("\x1B%0BPM0;\x1B%0A").endLanguage, Language::kPcl);
}

TEST(Pcl5Reader, DecodesEncodedPolylines) {
  using namespace std::string_view_literals;
  // A number is doubled, with bit 0 set for a negative one, then cut into base-64 digits, lowest
  // first; 63 is added to a digit, or 191 to the last one. So 10 becomes 20 and 191 + 20 = 0xD3,
  // -3 becomes 7 and gives 0xC6, and -123456 becomes 246913 = 1 + 18 * 64 + 60 * 4096, giving 40
  // 51 FB. With 3 fraction bits the same D3 reads as 10 / 8 = 1.25. After "7" the base is 32 and
  // the last digit is offset by 95: 20 is "s".
  const ReadCase cases[] = {
      // 10 is D3, -3 is C6, 100 is 47 C2, 0 is BF.
      {"one- and two-digit numbers", "PE\xD3\xC6\x47\xC2\xBF;"sv, {"PE 10,-3 100,0"}},
      {"a pen-up absolute move, then relative points", "PE=<\xD3\xC6;PE\xBF\xBF\xD3\xBF;"sv,
       {"PE =<10,-3", "PE 0,0 10,0"}},
      {"a three-digit negative number", "PE\x40\x51\xFB\xBF;"sv, {"PE -123456,0"}},
      {"a pen selection and fraction bits", "PE:\xC3>\xC5\xD3\xC6;"sv, {"PE :2 >3 1.25,-0.375"}},
      {"seven-bit digits", "PE7sGe;"sv, {"PE 7 10,100"}},
  };
  for (const ReadCase& c : cases) ExpectReads(c, Language::kVector);

  // The readable lines cannot show which point a flag belongs to in detail, so the items are
  // checked directly: "=" and "<" hold for the first point and are cleared before the second.
  const Parsed parsed = Parse(std::string_view("PE=<\xD3\xC6\x47\xC2\xD3;"), Language::kVector);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::vector<EncodedItem>& items = parsed.commands.at(0).items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].penUp && items[0].absolute);
  EXPECT_FALSE(items[1].penUp || items[1].absolute);
  EXPECT_EQ(items[0].x, 10);
  EXPECT_EQ(items[0].y, -3);
  EXPECT_EQ(items[1].x, 100);
  EXPECT_EQ(items[1].y, 10);
}

// The bytes of one template run with the given registers.
std::vector<uint8_t> RunTemplate(std::string_view text, std::initializer_list<int32_t> registers) {
  // The buffer starts at the largest output the interpreter allows and is cut to the reported
  // count afterwards, so no filler zeros reach the parser.
  GPclTemplate interpreter;
  interpreter.SetTemplate(text);
  interpreter.SetRegisters(registers);
  std::vector<uint8_t> buffer(GPclTemplate::kMaxOutput);
  const PclTemplateResult result = interpreter.RunToBuffer(buffer);
  EXPECT_EQ(result.status, PclTemplateStatus::kOk) << text;
  buffer.resize(static_cast<size_t>(result.count));
  return buffer;
}

// The reader and the template interpreter agree on the forms the writer builds on.
TEST(Pcl5Reader, ReadsWhatTheTemplateInterpreterWrites) {
  // The member tail has a default, so cases without extra bytes leave it out. The register lists
  // live as long as the cases array, since initializing the aggregate extends their backing
  // arrays.
  struct TemplateCase {
    std::string_view text;
    std::initializer_list<int32_t> registers;
    Language start;
    Lines lines;
    std::string_view tail = {};  // bytes written after the template's (a pattern's rows)
  };
  // Registers are named from A in list order. With A = 10000 the SC case computes 10000 / 20000
  // and prints 0.5000. In the PE case with ">" the template scales by 3 fraction bits and the
  // reader divides by 8, so 10,-3 comes back. In the last case B = 2 and C = 1 give a count of (2
  // + 7) / 8 * 1 + 12 = 13: twelve header bytes from the template and one from the tail.
  const TemplateCase cases[] = {
      {"#1B%%0A", {}, Language::kPcl, {"ESC%0A"}},
      {"#1BE#1B&u%fA%A0D#1B*t%fA%A0R", {600}, Language::kPcl, {"ESC E", "ESC&u600D", "ESC*t600R"}},
      {"PE=<%fA%G0%fB%G0;PE%fC%G0%fA%G0%fD%G0%fE%G0;", {10, -3, 100, 0, -123456}, Language::kVector,
       {"PE =<10,-3", "PE 100,10 0,-123456"}},
      {"PE>%fE%G0%fA%G3%fB%G3;", {10, -3, 0, 0, 3}, Language::kVector, {"PE >3 10,-3"}},
      {"SC%fE%A0,%fA 20000/%F7,%fF%A0,-%fB 20000/%F7,2", {10000, 10000}, Language::kVector,
       {"SC0,0.5000,0,-0.5000,2"}},
      {"#1b*c%fA%A0G#1b*c%fB7+8/iC*12+%A0W#14#00#01#00%fC%I2%fB%I2%fD%I2%fD%I2", {5, 2, 1, 600},
       Language::kPcl, {"ESC*c5G", "ESC*c13W <14 00 01 00 00 01 00 02 02 58 02 58 80>"}, "\x80"},
  };
  for (const TemplateCase& c : cases) {
    std::vector<uint8_t> bytes = RunTemplate(c.text, c.registers);
    // The tail has to be joined before parsing, because the byte count in the template's output
    // already includes it.
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    const Parsed parsed = Parse(bytes, c.start);
    EXPECT_EQ(parsed.Lines(), c.lines) << c.text << "\n" << pcl5test::Dump(parsed);
  }
}

// A stream that must fail. The error is matched as a substring, so wording around it may change,
// but the offset must be exact. The lines in kept leave out the broken command itself, even though
// the vector half adds a command before reading its parameters.
struct BadCase {
  std::string_view what;
  std::string_view bytes;
  Language start;
  std::string_view error;  // a part of the error text
  size_t offset;
  Lines kept;
};

TEST(Pcl5Reader, StopsOnMalformedStreamsKeepingWhatCameBefore) {
  using namespace std::string_view_literals;
  constexpr Language kPcl = Language::kPcl;
  constexpr Language kVector = Language::kVector;
  // The offset names the start of a construct that never finishes, or the byte that does not fit.
  // "PM0;PE\xD3\xC6" fails at 6, just after the mnemonic, while "PA10,;" fails at 4, the comma. In
  // the last case FB BF decodes to 251 - 191 = 60, halved to 30, above the limit of 26, and the
  // offset is that of ">".
  const BadCase cases[] = {
      {"a lone ESC", "A\x1B"sv, kPcl, "ESC at the end", 1, {"TEXT \"A\""}},
      {"ESC and a control byte", "\x1B\x01"sv, kPcl, "ESC followed by 0x01", 0, {}},
      {"a sequence without its parameter character", "\x1B\x45\x1B&l1"sv, kPcl, "cut off before its parameter", 2,
       {"ESC E"}},
      {"a foreign byte where the parameter belongs", "\x1B&l1\x01"sv, kPcl, "0x01 where its parameter", 4, {}},
      {"a sign without digits", "\x1B&l+O"sv, kPcl, "value field without digits", 3, {}},
      {"data announced beyond the end", "\x1B\x45\x1B*b5W\x01\x02"sv, kPcl, "announces 5 bytes, 2 follow", 2,
       {"ESC E"}},
      {"a negative byte count", "\x1B*c-1W"sv, kPcl, "byte count \"-1\"", 0, {}},
      {"a fractional byte count", "\x1B*b1.5W"sv, kPcl, "byte count \"1.5\"", 0, {}},
      {"a PJL line without its line feed", "\x1B%-12345X@PJL"sv, kPcl, "PJL line without", 9, {"ESC%-12345X"}},
      {"a PCL command inside the vector language", "\x1B%0BPM0;\x1B*t600R"sv, kPcl, "ESC*tR inside the vector", 8,
       {"ESC%0B", "PM0"}},
      {"a foreign byte between instructions", "PA1,2;*"sv, kVector, "0x2A where a vector instruction", 6, {"PA1,2"}},
      {"an unknown mnemonic", "PM0XQ1"sv, kVector, "unknown vector instruction XQ", 3, {"PM0"}},
      {"half a mnemonic", "P"sv, kVector, "without its second letter", 0, {}},
      {"a trailing comma", "PA10,;"sv, kVector, "comma not followed by a parameter", 4, {}},
      {"a sign without digits", "PA10,-;"sv, kVector, "parameter without digits", 5, {}},
      {"a label without its terminator", "LBabc"sv, kVector, "terminator 0x03", 2, {}},
      {"a label broken by ESC", "LBab\x1B%0A"sv, kVector, "label text broken by ESC", 4, {}},
      {"a comment without its closing quote", "CO\"abc"sv, kVector, "closing quote", 2, {}},
      {"ESC as label terminator", "DT\x1B"sv, kVector, "DT with 0x1B", 2, {}},
      {"PE without its semicolon", "PM0;PE\xD3\xC6"sv, kVector, "terminating \";\"", 6, {"PM0"}},
      {"PE ended by ESC", "PE\xD3\xC6\x1B%0A"sv, kVector, "terminating \";\"", 2, {}},
      {"half a coordinate pair", "PE\xD3;"sv, kVector, "inside a coordinate pair", 3, {}},
      {"a number cut off", "PE\xD3\x47"sv, kVector, "PE number cut off", 3, {}},
      {"a byte outside both digit sets", "PE\x80\xBF;"sv, kVector, "0x80 where a number digit", 2, {}},
      {"a seven-bit digit set that refuses high bytes", "PE7\xD3\xBF;"sv, kVector, "0xD3 where a number digit", 3,
       {}},
      {"a flag without coordinates", "PE\xBF\xBF<;"sv, kVector, "flag without coordinates", 5, {}},
      {"too many digits", "PE\x40\x40\x40\x40\x40\x40\x40\x40\xBF;"sv, kVector, "longer than seven digits", 2, {}},
      {"too many fraction bits", "PE>\xFB\xBF\xBF;"sv, kVector, "30 fraction bits", 2, {}},
  };
  for (const BadCase& c : cases) {
    const Parsed parsed = Parse(c.bytes, c.start);
    EXPECT_FALSE(parsed.ok()) << c.what;
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
    EXPECT_EQ(parsed.errorOffset, c.offset) << c.what << ": " << parsed.error;
    EXPECT_EQ(parsed.Lines(), c.kept) << c.what;
  }
}

TEST(Pcl5Reader, DumpsOneCommandALineAndTheError) {
  // ESC E takes bytes 0 and 1, ESC%0B 2 to 5 and "PM0;" 6 to 9, which puts the unknown mnemonic at
  // byte 10.
  EXPECT_EQ(pcl5test::Dump(Parse("\x1B\x45\x1B%0BPM0;XX")),
            "ESC E\nESC%0B\nPM0\nERROR at byte 10: unknown vector instruction XX\n");
}

}  // namespace
