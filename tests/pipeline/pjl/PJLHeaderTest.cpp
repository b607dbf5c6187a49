/*
 * Runs jobs through a PJL device and compares the text it writes at the start and end of a
 * document. A test puts attributes into the job state, the device or the driver's configuration,
 * then calls Header() to start a job and End() to finish it. Attributes stay in the job state from
 * one Header() to the next, so tests with several cases clear or overwrite them. The channel tests
 * send the commands themselves to see errors and channel events, and the last test calls the text
 * helpers without a job.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/media/GMedia.h"
#include "pipeline/pjl/PJLJobFixture.h"
#include "pipeline/pjl/PJLText.h"
#include "pipeline/services/Services.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "model/values/GPoint.h"

namespace pipeline::test {
namespace {

// The body is wrapped into a full command line before the search, so a longer value does not
// match: "SET QTY=3" is not found in a line with 30.
bool HoldsLine(const std::string& text, const std::string& body) {
  return text.find(PJLCommand(body)) != std::string::npos;
}

class PJLHeaderTest : public PJLJobFixture {};

TEST_F(PJLHeaderTest, AnEmptyJobGetsTheMinimalHeaderAndEnd) {
  // These lines appear with no attribute set at all. JobAcct4 is the clock's time as year, month,
  // day, hour, minute and second, the same time that the time stamp tests below shift.
  EXPECT_EQ(Header(), kUel + PJLCommand("JOB NAME=\"Doc\"") + PJLCommand("COMMENT \"OS Info:Win2k;5.0;0.2195;\"") +
                          PJLCommand("SET JOBATTR=\"JobAcct4=20260304050607\"") + PJLCommand("SET RESOLUTION=600") +
                          PJLCommand("ENTER LANGUAGE=PCLXL"));
  EXPECT_EQ(lastStatus, 0);
  EXPECT_TRUE(pjl->IsInDocument());
  EXPECT_EQ(End(), kUel + PJLCommand("EOJ NAME=\"Doc\"") + kUel);
  EXPECT_FALSE(pjl->IsInDocument());
}

// Each case sets up the job and lists lines the header must hold and lines it must not.
struct HeaderCase {
  const char* name;
  std::function<void(PJLJobFixture&)> setUp;
  std::vector<std::string> present;
  // Matched as the beginning of a command, so "SET QTY" rules out that line with any value, while
  // the entries of present must be complete lines.
  std::vector<std::string> absent;
  // Stands last with a default, so that most cases can leave it out.
  const char16_t* documentName = u"Doc";
};

class PJLHeaderCases : public PJLJobFixture {
 public:
  void Check(const HeaderCase& c) {
    SCOPED_TRACE(c.name);
    // The cases of one test share a device, and a value left from the case before would add its
    // lines here. Maps set with SetDeviceMap survive this call.
    JobState()->RemoveAll();
    c.setUp(*this);
    const std::string header = Header(c.documentName);
    for (const std::string& body : c.present) EXPECT_TRUE(HoldsLine(header, body)) << body << "\n" << header;
    for (const std::string& body : c.absent) {
      EXPECT_EQ(header.find("@PJL " + body), std::string::npos) << body << "\n" << header;
    }
  }
};

TEST_F(PJLHeaderCases, JobNameCopiesAndStorage) {
  const HeaderCase cases[] = {
      {"unsafe document name", [](PJLJobFixture&) {}, {"JOB NAME=\"\""}, {}, u"a\"b"},
      {"line feed in the name", [](PJLJobFixture&) {}, {"JOB NAME=\"\""}, {}, u"a\nb"},
      {"three copies", [](PJLJobFixture& f) { f.Set(attr::kJobCopies, 3); }, {"SET QTY=3"}, {}},
      {"one copy", [](PJLJobFixture& f) { f.Set(attr::kJobCopies, 1); }, {}, {"SET QTY"}},
      {"host copies",
       [](PJLJobFixture& f) {
         // Three copies alone write SET QTY=3, as in the case above; the host copies setting
         // suppresses the line.
         f.Set(attr::kJobCopies, 3);
         f.Set(attr::kHostCopies, 1);
       },
       {},
       {"SET QTY"}},
      {"private job storage",
       [](PJLJobFixture& f) {
         // Mode 4 is the private one and the one that sends the PIN as HOLDKEY.
         f.Set(attr::kJobRetentionModeChoice, 4);
         f.SetText(attr::kJobStoragePIN, "1234");
         f.SetText(attr::kJobStorageUserName, "bob");
         f.SetText(attr::kJobStorageJobName, "J1");
       },
       {"SET HOLD=ON", "SET HOLDTYPE=PRIVATE", "SET HOLDKEY=\"1234\"", "SET USERNAME=\"bob\"", "SET JOBNAME=\"J1\""},
       {}},
      {"proof and hold",
       [](PJLJobFixture& f) {
         // The PIN is set here too, but proof mode must not send it.
         f.Set(attr::kJobRetentionModeChoice, 2);
         f.SetText(attr::kJobStoragePIN, "1234");
         f.SetText(attr::kJobStorageUserName, "bob");
         f.SetText(attr::kJobStorageJobName, "J1");
       },
       {"SET HOLD=PROOF", "SET USERNAME=\"bob\"", "SET JOBNAME=\"J1\""},
       {"SET HOLDKEY"}},
      {"public storage without a PIN",
       [](PJLJobFixture& f) {
         // A job name that is not set is still written, as an empty string.
         f.Set(attr::kJobRetentionModeChoice, 1);
         f.SetText(attr::kJobStorageUserName, "bob");
       },
       {"SET HOLD=ON", "SET HOLDTYPE=PUBLIC", "SET USERNAME=\"bob\"", "SET JOBNAME=\"\""},
       {}},
      {"PIN with a quote",
       [](PJLJobFixture& f) {
         // A quote inside the PIN would end the quoted value early, so the whole PIN is dropped
         // instead of being cut to 12. The user name is not set and becomes a question mark.
         f.Set(attr::kJobRetentionModeChoice, 4);
         f.SetText(attr::kJobStoragePIN, "12\"4");
       },
       {"SET HOLDKEY=\"\"", "SET USERNAME=\"?\""},
       {}},
      {"empty custom user name",
       [](PJLJobFixture& f) {
         // A user name that is set but empty counts as missing.
         f.Set(attr::kJobRetentionModeChoice, 3);
         f.SetText(attr::kJobStorageUserName, "");
       },
       {"SET HOLD=STORE", "SET USERNAME=\"?\""},
       {"SET HOLDKEY"}},
      {"automatic job name",
       [](PJLJobFixture& f) {
         // Choice 0 takes the name given at the document start, J1, over the typed one.
         f.Set(attr::kJobRetentionModeChoice, 1);
         f.SetText(attr::kJobStorageJobName, "typed");
         f.Set(attr::kJobNameChoice, 0);
       },
       {"SET JOBNAME=\"J1\""},
       {}},
      {"storage off",
       [](PJLJobFixture& f) {
         // Mode 0 still writes SET HOLD=OFF, but no storage detail follows, not even the code set
         // that is switched on here.
         f.Set(attr::kJobRetentionModeChoice, 0);
         f.Set(attr::kJobStorageUTF8, 1);
       },
       {"SET HOLD=OFF"},
       {"SET USERNAME", "SET STRINGCODESET"}},
  };
  for (const HeaderCase& c : cases) Check(c);
}

// A value outside its table is treated in one of two ways. Page protect 9 and dry time 11 fall
// back to a default, AUTO and 0, while turbo mode 5 or quality 99 write no line at all.
TEST_F(PJLHeaderCases, SettingsWithATableOfValues) {
  const HeaderCase cases[] = {
      {"page protect beyond the table", [](PJLJobFixture& f) { f.Set(attr::kMetChoice, 9); },
       {"SET PAGEPROTECT=AUTO"}, {}},
      {"page protect on", [](PJLJobFixture& f) { f.Set(attr::kMetChoice, 0); }, {"SET PAGEPROTECT=ON"}, {}},
      {"no resolution", [](PJLJobFixture&) {}, {"SET RESOLUTION=600"}, {"SET BITSPERPIXEL"}},
      {"bits per pixel at 600", [](PJLJobFixture& f) { f.Set(attr::kBitsPerPixelSupported, 2); },
       {"SET RESOLUTION=600", "SET BITSPERPIXEL=1"}, {}},
      {"dry time out of the table", [](PJLJobFixture& f) { f.Set(attr::kDryTime, 11); },
       {"SET TQBEXTRADRYTIME=0"}, {}},
      {"dry time", [](PJLJobFixture& f) { f.Set(attr::kDryTime, 1); }, {"SET TQBEXTRADRYTIME=-15"}, {}},
      {"quality and econo mode",
       [](PJLJobFixture& f) {
         // Minus one is a real quality with a text of its own, so a negative number must not be
         // taken for "not set".
         f.Set(attr::kPrintQuality, -1);
         f.Set(attr::kEconoMode, 1);
         f.Set(attr::kTurboMode, 1);
         f.Set(attr::kRetChoice, 3);
       },
       {"SET PRINTQUALITY=FASTNORMAL", "SET ECONOMODE=ON", "SET TURBOMODE=ON", "SET RET=DARK"}, {}},
      {"values without a text write no line",
       [](PJLJobFixture& f) {
         // The last absent entry catches a SET line that was begun and left without a variable.
         f.Set(attr::kTurboMode, 5);
         f.Set(attr::kRetChoice, 7);
         f.Set(attr::kPrintQuality, 99);
         f.Set(attr::kOutputBin, 45);
       },
       {},
       {"SET TURBOMODE", "SET RET", "SET PRINTQUALITY", "SET OUTBIN", "SET \r\n"}},
      {"grayscale", [](PJLJobFixture& f) {
         f.Set(attr::kPrintColorAsGray, 1);
         f.Set(attr::kPrintColorAsGrayOptions, 1);
         f.Set(attr::kPlanesInUseSupported, 1);
       }, {"SET PLANESINUSE=1", "SET GRAYSCALE=BLACKONLY"}, {}},
      {"transparencies and image shift",
       [](PJLJobFixture& f) {
         f.Set(attr::kOHPInterleave, 2);
         f.Set(attr::kImageShift, 1);
         // Zero is a value here and writes NO; it does not leave the line out.
         f.Set(attr::kEdgeToEdge, 0);
       },
       {"SET OHPINTERLEAVE=PRINTED", "SET PROCESSINGTYPE=\"IMAGE_SHIFT\"", "SET PROCESSINGOPTION=\"ON\"",
        "SET PROCESSINGBOUNDARY=MOPY", "SET EDGETOEDGE=NO"},
       {}},
  };
  for (const HeaderCase& c : cases) Check(c);
}

// Bin 20 is written as OPTIONALOUTBIN6, its number less 14. Bins 11 and 13 both give
// OPTIONALOUTBIN1 and differ in the processing lines that go with them.
TEST_F(PJLHeaderCases, OutputBinsAndFinishing) {
  const HeaderCase cases[] = {
      {"stacker bin 13 with stapling", [](PJLJobFixture& f) { f.Set(attr::kOutputBin, 13); },
       {"SET OUTBIN=OPTIONALOUTBIN1", "SET PROCESSINGTYPE=\"STAPLING\"", "SET PROCESSINGOPTION=\"NONE\""}, {}},
      {"stacker bin 14 with stapling", [](PJLJobFixture& f) { f.Set(attr::kOutputBin, 14); },
       {"SET PROCESSINGOPTION=\"ONE_STAPLE\"", "SET PROCESSINGBOUNDARY=MOPY"}, {}},
      {"numbered bin", [](PJLJobFixture& f) { f.Set(attr::kOutputBin, 20); }, {"SET OUTBIN=OPTIONALOUTBIN6"}, {}},
      {"bin from the map",
       [](PJLJobFixture& f) {
         // Bin 45 has no name of its own, as the settings test shows, so MAILBOX3 can only come
         // from the map.
         f.SetDeviceMap(attr::kPJLBinMap, {{45, "MAILBOX3"}});
         f.Set(attr::kOutputBin, 45);
       },
       {"SET OUTBIN=MAILBOX3"}, {}},
      {"bin below the numbered ones", [](PJLJobFixture& f) { f.Set(attr::kOutputBin, 7); }, {}, {"SET OUTBIN"}},
      {"face-up finishing with booklet maker",
       [](PJLJobFixture& f) {
         f.Set(attr::kOutputBin, 11);
         f.Set(attr::kStaplerKind, 1);
       },
       {"SET OUTBIN=OPTIONALOUTBIN1", "SET PROCESSINGTYPE=\"FACE_UP\"", "SET PROCESSINGOPTION=\"BOOKLET_MAKER\""},
       {}},
      {"no stapling on the finisher ends the group",
       [](PJLJobFixture& f) {
         // Stapler choice 0 with this finisher writes NONE and stops there. The binder choice,
         // which writes SET FINISH=ON in the last case, must have no effect.
         f.Set(attr::kStaplerChoice, 0);
         f.Set(attr::kFinisherKind, 1);
         f.Set(attr::kBinderChoice, 1);
       },
       {"SET PROCESSINGTYPE=\"NONE\""},
       {"SET FINISH"}},
      {"stapling option",
       [](PJLJobFixture& f) {
         // The choice switches stapling on, and the second attribute selects the kind: 2 gives
         // ONEANGLED.
         f.Set(attr::kStaplerChoice, 1);
         f.Set(attr::kStapling, 2);
       },
       {"SET FINISH=STAPLE", "SET STAPLEOPTION=ONEANGLED"}, {}},
      {"binder", [](PJLJobFixture& f) { f.Set(attr::kBinderChoice, 1); },
       {"SET FINISH=ON", "SET FINISHERTYPE=THERMALBINDER", "SET FINISHEROPTION=REGULARBIND"}, {}},
  };
  for (const HeaderCase& c : cases) Check(c);
}

TEST_F(PJLHeaderTest, BinderChoiceThreeIsSentOnceAndCleared) {
  Set(attr::kBinderChoice, 3);
  EXPECT_TRUE(HoldsLine(Header(), "SET FINISH=NONE"));
  // Writing the header changes the job state: the 3 is replaced by 0, so the next header does not
  // send the line again.
  auto* binder = static_cast<GValueAttribute*>(JobState()->FindById(attr::kBinderChoice));
  EXPECT_EQ(binder->Value(), 0);
}

TEST_F(PJLHeaderTest, DuplexDependsOnTheUnitOfTheConfiguration) {
  GConfiguration configuration(1);
  driver.configuration = &configuration;
  Set(attr::kDuplex, 2);
  std::string header = Header();
  EXPECT_TRUE(HoldsLine(header, "SET DUPLEX=OFF")) << header;
  // The duplex setting of the job stays at 2 throughout; adding the installed unit is what turns
  // OFF into ON with a binding line directly after it.
  configuration.Add(new GValueAttribute(1, attr::kDuplexUnitInstalled));
  header = Header();
  EXPECT_NE(header.find(PJLCommand("SET DUPLEX=ON") + PJLCommand("SET BINDING=LONGEDGE")), std::string::npos) << header;
  // The configuration is a local of this test and is destroyed before the fixture, so the driver
  // must not keep its address.
  driver.configuration = nullptr;
}

TEST_F(PJLHeaderTest, ManualDuplexIsSkippedForOneJobAfterItWasSwitchedOff) {
  GConfiguration configuration(1);
  driver.configuration = &configuration;
  configuration.Add(new GValueAttribute(1, attr::kManualDuplex));
  configuration.Add(new GValueAttribute(0, attr::kManualDuplexActive));
  Set(attr::kDuplex, 1);
  // The order of these two calls matters. Both start from the same settings, but writing the first
  // header uses up the skip, so the second one holds the line.
  EXPECT_FALSE(HoldsLine(Header(), "SET MANUALDUPLEX=ON"));
  EXPECT_TRUE(HoldsLine(Header(), "SET MANUALDUPLEX=ON"));
  driver.configuration = nullptr;
}

TEST_F(PJLHeaderTest, ACustomPaperTakesTheLocaleDefaultsName) {
  SetDeviceMap(attr::kPJLPaperNames, {{1, "LETTER"}, {23, "A4"}});
  struct Case {
    int16_t code;
    int16_t localeMedia;
    const char* paper;
  };
  // A code in the map is used directly, whatever the locale says. 0x4001 is not in the map and
  // takes the name of the locale's medium: 23 gives A4 and 1 gives LETTER. Code 5 is unknown but
  // not custom, so no paper line is written.
  const Case cases[] = {{1, 23, "LETTER"}, {0x4001, 23, "A4"}, {0x4001, 1, "LETTER"}, {5, 23, nullptr}};
  for (const Case& c : cases) {
    // The state is not cleared between passes; the new medium has to take the place of the one
    // with the same id.
    JobState()->Add(new GMedia("m", GPoint(100, 100), GPoint(90, 90), GPoint(5, 5), 0, c.code, 600, 600,
                               attr::kPageMedia, 0, nullptr, nullptr));
    driver.localeMedia = c.localeMedia;
    const PJLReading reading = Read(Header());
    EXPECT_EQ(reading.ValueOf("SET", "PAPER"), c.paper == nullptr ? "<none>" : c.paper) << c.code;
  }
}

TEST_F(PJLHeaderTest, Tray1TemperatureVariablesAreWrittenLastToFirst) {
  SetDeviceMap(attr::kTray1TempClassMap, {{5, "HIGH"}});
  // Key 2 leads to the list "A,B", and both variables get HIGH, the class of media code 5. B is
  // written before A.
  SetDeviceMap(attr::kTray1TempTable, {{2, "A,B"}});
  Set(attr::kTray1MediaCode, 5);
  Set(attr::kTray1TempKey, 2);
  EXPECT_NE(Header().find(PJLCommand("SET B=HIGH") + PJLCommand("SET A=HIGH")), std::string::npos);
  JobState()->RemoveAll();
  // Without a key there is no list of variables, and the class goes to TRAY1TEMP instead. The
  // class map is still in place.
  Set(attr::kTray1MediaCode, 5);
  EXPECT_TRUE(HoldsLine(Header(), "SET TRAY1TEMP=HIGH"));
}

TEST_F(PJLHeaderTest, FinishingItem579ZeroSwitchesPJLOff) {
  Set(attr::kFinishingItem579, 0);
  // Even the UEL is left out, at the start and at the end.
  EXPECT_EQ(Header(), "");
  EXPECT_EQ(End(), "");
}

TEST_F(PJLHeaderTest, OmittedFinalUELEndsWithTheEOJLine) {
  // This one is read from the device's own attributes, not from the job state.
  pjl->GetAttributes()->Add(new GValueAttribute(1, attr::kOmitFinalUEL));
  Header();
  EXPECT_EQ(End(), kUel + PJLCommand("EOJ NAME=\"Doc\""));
}

TEST_F(PJLHeaderTest, CommentsMessagesAndAccountingAreQuotedSafely) {
  // If the line break went through, the text after it would become a command of its own. A value
  // with such characters is therefore written as empty quotes.
  SetText(attr::kModelName, "Z410\r\n@PJL SET QTY=99");
  SetText(attr::kJobCommentLine2, "second");
  SetText(attr::kJobCommentLine3, "th\"ird");
  SetText(attr::kJobUserName, "eve");
  SetText(attr::kJobComputerName, "pc\x01");
  SetText(attr::kPanelMessage, "Hello");
  Set(attr::kPanelMessageIsOperator, 1);
  const std::string header = Header();
  // Reads the header back as separate commands, so a QTY that had slipped out of its quotes would
  // be found.
  const PJLReading reading = Read(header);
  EXPECT_FALSE(reading.Has("SET", "QTY"));
  EXPECT_TRUE(HoldsLine(header, "COMMENT \"\""));
  EXPECT_TRUE(HoldsLine(header, "COMMENT \"second\""));
  EXPECT_TRUE(HoldsLine(header, "COMMENT \"Username: eve\""));
  EXPECT_TRUE(HoldsLine(header, "SET JOBATTR=\"JobAcct1=eve\""));
  EXPECT_TRUE(HoldsLine(header, "SET JOBATTR=\"JobAcct2=\""));
  EXPECT_TRUE(HoldsLine(header, "OPMSG DISPLAY = \"Hello\""));
}

TEST_F(PJLHeaderTest, ALongModelNameIsWrittenWhole) {
  // At 150 characters the name would show any cut to a shorter fixed length.
  const std::string model(150, 'M');
  SetText(attr::kModelName, model.c_str());
  EXPECT_TRUE(HoldsLine(Header(), "COMMENT \"" + model + "\""));
}

TEST_F(PJLHeaderTest, UnsafeStorageNamesNeverLeaveTheirQuotes) {
  Set(attr::kJobRetentionModeChoice, 1);
  SetText(attr::kJobStorageJobName, "typed");
  Set(attr::kJobNameChoice, 0);
  Set(attr::kJobStorageUTF8, 1);
  // Both choices at 0 take the names from elsewhere: the user name from kJobUserName and the job
  // name from the document start, not "typed".
  Set(attr::kUserNameChoice, 0);
  SetText(attr::kJobUserName, "x\"\r\n@PJL SET QTY=99");
  const std::string header = Header(u"Doc", "auto\r\n@PJL SET COPIES=5");
  const PJLReading reading = Read(header);
  // The two fallbacks differ: an unsafe user name becomes a question mark, an unsafe job name
  // becomes empty.
  EXPECT_EQ(reading.ValueOf("SET", "USERNAME"), "?");
  EXPECT_EQ(reading.ValueOf("SET", "JOBNAME"), "");
  EXPECT_EQ(reading.ValueOf("SET", "STRINGCODESET"), "UTF8");
  EXPECT_FALSE(reading.Has("SET", "QTY"));
  EXPECT_FALSE(reading.Has("SET", "COPIES"));
}

TEST_F(PJLHeaderTest, TheLoginNameIsSentInUtf8) {
  Set(attr::kJobRetentionModeChoice, 1);
  Set(attr::kJobStorageUTF8, 1);
  Set(attr::kUserNameChoice, 0);
  // The name is stored with one byte per character. F6 becomes the two bytes C3 B6 in UTF-8.
  SetText(attr::kJobUserName, "J\xF6rg");
  EXPECT_EQ(Read(Header()).ValueOf("SET", "USERNAME"), "J\xC3\xB6rg");
}

TEST_F(PJLHeaderTest, UsageLineCarriesTheChecksums) {
  Set(attr::kUsageEnabled, 1);
  SetText(attr::kJobComputerName, "abc");
  SetText(attr::kJobUsageText, "");
  Set(attr::kDuplex, 1);
  // 9738 is the checksum of the computer name "abc" and ffff that of an empty text; the last test
  // checks both values on the helper itself.
  EXPECT_TRUE(HoldsLine(Header(), "USAGE=,9738,ffff,08,08,01"));
}

TEST_F(PJLHeaderTest, TimeStampsFollowTheTemplateFromItsEnd) {
  struct Case {
    int32_t bias;
    const char* b;
  };
  // The bias in minutes is subtracted from the clock: 05:06:07 less 90 minutes is 03:36:07, and
  // minus 330 gives 10:36:07. The sign written is that of the bias, with a minus for zero.
  const Case cases[] = {
      {90, "SET B=033607+01:3004#D"}, {-330, "SET B=103607-05:3004#D"}, {0, "SET B=050607-00:0004#D"}};
  // Text before the first @ is dropped, and the entries are written from the last to the first, so
  // B comes before A. The first #D becomes the day 04; the second stays as it is.
  SetText(attr::kTimeStampTemplates, "ignored@A=#Y@@B=#H#MN#S#G#D#D@");
  std::string header;
  for (const Case& c : cases) {
    plat::Current<plat::Clock>().SetBiasMinutes(c.bias);
    header = Header();
    EXPECT_NE(header.find(PJLCommand(c.b) + PJLCommand("SET A=2026")), std::string::npos) << header;
  }
  EXPECT_EQ(header.find("ignored"), std::string::npos);
}

TEST_F(PJLHeaderTest, WithoutTheLocalTimeNoTimeLinesAreWritten) {
  // Three kinds of line depend on the local time, and each is switched on or would appear by
  // default, so their absence is due to this failure.
  plat::Current<plat::Clock>().SetTimeZoneFails(true);
  SetText(attr::kTimeStampTemplates, "@A=#Y");
  Set(attr::kWriteDMInfo, 1);
  const std::string header = Header();
  EXPECT_EQ(header.find("JobAcct4"), std::string::npos);
  EXPECT_EQ(header.find("SET A="), std::string::npos);
  EXPECT_EQ(header.find("DMINFO"), std::string::npos);
}

TEST_F(PJLHeaderTest, DeviceManagementStampIsTheShiftedTimeInHex) {
  // With a bias other than zero, local time and clock time differ by an hour, so a stamp made from
  // the wrong one does not match.
  plat::Current<plat::Clock>().SetBiasMinutes(60);
  Set(attr::kWriteDMInfo, 1);
  EXPECT_TRUE(HoldsLine(Header(), "DMINFO ASCIIHEX=\"0400040101020D10100115"
                                  "3230323630333034303530363037\""));
}

TEST_F(PJLHeaderTest, AFailedHeaderWriteAbortsTheChannelTheWriterOwns) {
  // Set on the opener before the start, so that the header itself is the write that fails.
  services.opener.writeStatus = 7;
  GCommandRef start(new GDocumentStart(u"Doc", "J1", u"out", &driver, nullptr, 0));
  GCommandRef result(pjl->PutCommand(start.Get()));
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), 7);
  // The device has no parent here and opened the channel itself, so it also has to abort and close
  // it. There is no Flush, as the write never succeeded.
  EXPECT_EQ(services.opener.events, (std::vector<std::string>{"Abort", "Close", "Deleted"}));
  EXPECT_FALSE(pjl->IsInDocument());
}

TEST_F(PJLHeaderTest, AnOwnedChannelIsClosedAtTheEndAndAbortedWhenTheEndFails) {
  GCommandRef start(new GDocumentStart(u"Doc", "J1", u"out", &driver, nullptr, 0));
  GCommandRef(pjl->PutCommand(start.Get()));
  EXPECT_EQ(services.opener.events, std::vector<std::string>{"Flush"});
  // Set on the open channel after the header is out, so the failure hits the text of the document
  // end.
  services.opener.last->writeStatus = 5;
  GCommandRef end(new GDocumentEnd());
  GCommandRef result(pjl->PutCommand(end.Get()));
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(services.opener.events, (std::vector<std::string>{"Flush", "Abort", "Close", "Deleted"}));
}

TEST_F(PJLHeaderTest, TheHeaderIsOneWriteFlushedUnlessFlushingIsSkipped) {
  for (bool skips : {false, true}) {
    // This switch is shared by the whole program, so it is put back after the loop; otherwise
    // later tests would see no Flush.
    Services::SetSkipsFlush(skips);
    // The end of the previous pass has left its own events in the log.
    services.opener.events.clear();
    GCommandRef start(new GDocumentStart(u"Doc", "J1", u"out", &driver, nullptr, 0));
    GCommandRef(pjl->PutCommand(start.Get()));
    EXPECT_EQ(services.opener.events, skips ? std::vector<std::string>{} : std::vector<std::string>{"Flush"});
    EXPECT_EQ(pjl->FlushesAfterHeader(), !skips);
    EXPECT_EQ(Read(services.opener.last->bytes).sequence.front(), "UEL");
    // The job is ended in each pass, so the next start finds the device outside a document.
    GCommandRef end(new GDocumentEnd());
    GCommandRef(pjl->PutCommand(end.Get()));
  }
  Services::SetSkipsFlush(false);
}

TEST(PJLText, SafetyChecksumAndUtf8) {
  EXPECT_TRUE(IsPJLSafe(""));
  EXPECT_TRUE(IsPJLSafe("tab\there \xE9"));
  // The string with a zero byte needs its length given, because a plain literal would stop after
  // the "a" and be safe.
  for (const std::string& unsafe : {std::string("a\"b"), std::string("a\nb"), std::string("a\rb"),
                                    std::string("a\0b", 3), std::string("\x1F")}) {
    EXPECT_FALSE(IsPJLSafe(unsafe)) << unsafe;
  }
  EXPECT_EQ(UsageChecksum("abc"), 0x9738);
  // BB3D below is the usual check value of a CRC-16 that starts from zero. Such a sum would give 0
  // for no input, so FFFF for an empty text is a rule of its own.
  EXPECT_EQ(UsageChecksum(""), 0xFFFF);
  EXPECT_EQ(UsageChecksum("123456789"), 0xBB3D);
  struct Case {
    std::u16string text;
    size_t units;
    std::string utf8;
  };
  // The limit counts UTF-16 units. Fifteen letters and a surrogate pair make 17, and a cut at 16
  // would split the pair, so the character is left out whole. Sixteen letters just fit. A lone
  // surrogate turns into the replacement character EF BF BD.
  const Case cases[] = {
      {u"abc", 16, "abc"},
      {u"\u00e9\u20ac", 16, "\xC3\xA9\xE2\x82\xAC"},
      {u"\U0001F600", 16, "\xF0\x9F\x98\x80"},
      {u"abcdefghijklmno\U0001F600", 16, "abcdefghijklmno"},
      {u"abcdefghijklmnop", 16, "abcdefghijklmnop"},
      {std::u16string(1, char16_t{0xD800}) + u"x", 16, "\xEF\xBF\xBDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.text, c.units), c.utf8);
  EXPECT_EQ(HexCodes("09"), "3039");
}

}  // namespace
}  // namespace pipeline::test
