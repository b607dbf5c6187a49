// The document events of Z410UI.DLL as a printing application's device context sends
// them, on a printer of the test driver whose data file is the Z410c model.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/ModuleGone.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "fixtures/ExtensionFixtures.h"
#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/GdiControl.h"
#include "platform/modules/ModuleTable.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/system/Clock.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheetHost.h"
#include "support/FontDataFileBuilder.h"
#include "support/HostFiles.h"
#include "support/SpoolerFixture.h"
#include "support/Waits.h"

namespace {

using DocumentEventFn = INT (*)(HANDLE, HDC, INT, ULONG, LPVOID, ULONG, LPVOID);

constexpr const char16_t* kInstalledDataFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT";

// An escape as the recording printer context logged it: its code and input bytes.
struct LoggedEscape {
  uint32_t code = 0;
  std::string input;
};

std::vector<LoggedEscape> EscapesOf(HDC dc) {
  std::vector<LoggedEscape> escapes;
  for (const std::string& line : plat::PrinterDcLog(dc)) {
    if (line.rfind("ExtEscape ", 0) != 0) continue;
    LoggedEscape escape;
    escape.code = static_cast<uint32_t>(std::stoul(line.substr(10, 10), nullptr, 16));
    const size_t colon = line.find(": ");
    const size_t out = line.find(" out ");
    if (colon != std::string::npos && colon < out) {
      for (size_t at = colon + 2; at + 1 < out; at += 3) {
        escape.input.push_back(static_cast<char>(std::stoi(line.substr(at, 2), nullptr, 16)));
      }
    }
    escapes.push_back(std::move(escape));
  }
  return escapes;
}

std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

using moduletest::ModuleGone;

DEVMODEW PublicDevMode(const char16_t* printer) {
  DEVMODEW devMode{};
  std::char_traits<char16_t>::copy(devMode.dmDeviceName, printer, std::char_traits<char16_t>::length(printer));
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  return devMode;
}

uint32_t U32At(const DEVMODEW* devMode, size_t at) {
  const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

uint16_t U16At(const DEVMODEW* devMode, size_t at) {
  const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

class DocumentEventTest : public plat::test::SpoolerFixture {
 protected:
  // The printers' driver data file becomes a copy of a data file the build made.
  void UseModelFile(const std::filesystem::path& path) {
    const std::string model = ::test::ReadHostFileText(path);
    ASSERT_FALSE(model.empty()) << "the build makes the data file " << path;
    WriteFile(kInstalledDataFile, model);
  }
  void SetUp() override {
    SpoolerFixture::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    UseModelFile(std::filesystem::path(::test::ModelDir()) / "z410c.gpd");
    if (HasFatalFailure()) return;
    AddPrinter(u"Office");
    AddPrinter(u"Studio");
    module_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
    event_ = reinterpret_cast<DocumentEventFn>(GetProcAddress(module_, "DrvDocumentEvent"));
    ASSERT_NE(event_, nullptr);
  }
  void TearDown() override {
    for (HANDLE printer : printers_) ClosePrinter(printer);
    if (hooks_ != nullptr) FreeLibrary(hooks_);
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
    EXPECT_TRUE(::test::PollUntil(ModuleGone)) << "the keep-alive worker let the module go";
    SpoolerFixture::TearDown();
  }
  HANDLE Printer(const char16_t* name) {
    printers_.push_back(Open(name, 0));
    return printers_.back();
  }
  // The job hook fixture as the module will find it, opening jobs under `job`.
  fixture::JobHookScript& Hooks(uint32_t job) {
    hooks_ = LoadLibraryW(u"kzkeys32.dll");
    EXPECT_NE(hooks_, nullptr);
    auto script = reinterpret_cast<fixture::JobHookScript* (*)()>(GetProcAddress(hooks_, "KzFixtureScript"))();
    script->log.Clear();
    script->jobHandle = job;
    return *script;
  }

  INT CreateDcPre(HANDLE printer, DEVMODEW* devMode, BOOL informationContext, DEVMODEW*& copy) {
    DOCEVENT_CREATEDCPRE creation{const_cast<LPWSTR>(kDriver), const_cast<LPWSTR>(u"Office"), devMode,
                                  informationContext};
    return event_(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof creation, &creation, sizeof copy, &copy);
  }

  // One document of `pages` pages on a device context of its own, as an application
  // prints it; every event must answer 1. Answers the context (still alive) and its
  // printer handle's events stay open until DeleteDocument.
  HDC PrintDocument(HANDLE printer, const char16_t* name, int pages) {
    DEVMODEW devMode = PublicDevMode(name);
    if (duplex_ != 0) {
      devMode.dmFields |= DM_DUPLEX;
      devMode.dmDuplex = duplex_;
    }
    DEVMODEW* copy = nullptr;
    EXPECT_EQ(CreateDcPre(printer, &devMode, FALSE, copy), DOCUMENTEVENT_SUCCESS);
    HDC dc = CreateDCW(kDriver, name, nullptr, copy);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof copy, &copy, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    DOCINFOW info{static_cast<int>(sizeof(DOCINFOW)), u"Budget.xls", nullptr, nullptr, 0};
    DOCINFOW* infoPointer = &info;
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_STARTDOC, sizeof infoPointer, &infoPointer, 0, nullptr),
              DOCUMENTEVENT_SUCCESS);
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    for (int page = 0; page < pages; ++page) {
      EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
      EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    }
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    return dc;
  }
  // Starts a document on a device context of its own and ends the process at once.
  [[noreturn]] void StartADocumentAndExit() {
    HANDLE printer = Printer(u"Office");
    DEVMODEW devMode = PublicDevMode(u"Office");
    DEVMODEW* copy = nullptr;
    static_cast<void>(CreateDcPre(printer, &devMode, FALSE, copy));
    HDC dc = CreateDCW(kDriver, u"Office", nullptr, copy);
    static_cast<void>(event_(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof copy, &copy, 0, nullptr));
    DOCINFOW info{static_cast<int>(sizeof(DOCINFOW)), u"Budget.xls", nullptr, nullptr, 0};
    DOCINFOW* infoPointer = &info;
    static_cast<void>(event_(printer, dc, DOCUMENTEVENT_STARTDOC, sizeof infoPointer, &infoPointer, 0, nullptr));
    std::exit(0);
  }
  void DeleteDocument(HANDLE printer, HDC dc) {
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_UNSUPPORTED);
    DeleteDC(dc);
  }

  HMODULE module_ = nullptr;
  HMODULE hooks_ = nullptr;
  DocumentEventFn event_ = nullptr;
  std::vector<HANDLE> printers_;
  // The duplex printing the documents' DEVMODE asks for; 0: none asked.
  short duplex_ = 0;
};

TEST_F(DocumentEventTest, DeletingAContextThatWasNeverCreatedFails) {
  EXPECT_EQ(event_(Printer(u"Office"), nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr),
            DOCUMENTEVENT_FAILURE);
}

// The copy carries the caller's 220 bytes and, for a device context, the application flags
// at 256 and the time-zone bias at 260 (UTC = local time + bias); an information context's
// copy is not stamped.
TEST_F(DocumentEventTest, CreationHandsOutACopyStampedOnlyForADeviceContext) {
  plat::Current<plat::Clock>().SetBiasMinutes(-120);
  HANDLE printer = Printer(u"Office");
  for (const BOOL informationContext : {FALSE, TRUE}) {
    DEVMODEW devMode = PublicDevMode(u"Office");
    DEVMODEW* copy = nullptr;
    ASSERT_EQ(CreateDcPre(printer, &devMode, informationContext, copy), DOCUMENTEVENT_SUCCESS);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &devMode);
    EXPECT_EQ(std::memcmp(copy, &devMode, sizeof devMode), 0);
    EXPECT_EQ(U32At(copy, 256), 0u) << "the process's application flags";
    EXPECT_EQ(U16At(copy, 260), informationContext ? 0 : 0xFF88) << informationContext;
    EXPECT_EQ(event_(printer, nullptr, DOCUMENTEVENT_CREATEDCPOST, sizeof copy, &copy, 0, nullptr),
              DOCUMENTEVENT_SUCCESS);
    EXPECT_EQ(event_(printer, nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_UNSUPPORTED);
  }
}

// The document start tells the rendering side who prints what from where, in this order.
TEST_F(DocumentEventTest, StartingADocumentSendsTheJobInformationEscapesInOrder) {
  plat::Current<plat::OsProfile>().SetUserName(u"js\"mith");
  HANDLE printer = Printer(u"Office");
  HDC dc = PrintDocument(printer, u"Office", 1);
  const std::vector<LoggedEscape> escapes = EscapesOf(dc);
  ASSERT_GE(escapes.size(), 9u);
  const auto text = [](const std::string& value) { return value + '\0'; };
  std::vector<uint32_t> codes;
  for (const LoggedEscape& escape : escapes) codes.push_back(escape.code);
  EXPECT_EQ(codes, (std::vector<uint32_t>{0x303EB8EF, 0x303EB8EC, 0x303EB8EB, 0x303EB8F1, 0x303EB8F0, 0x303EB8E7,
                                          0x303EB8E9, 0x303EB8F9, 0x303EB8E8}));
  const plat::OsProfile& profile = plat::Current<plat::OsProfile>();
  EXPECT_EQ(escapes[0].input, text("JS")) << "upper case, ended at the quote, as the job storage shows it";
  EXPECT_EQ(escapes[1].input, text(Ascii(profile.ComputerName())));
  EXPECT_EQ(escapes[2].input, text(Ascii(profile.Domain())));
  ASSERT_EQ(escapes[3].input.size(), 37u);
  EXPECT_EQ(escapes[3].input[8], '-');
  EXPECT_EQ(escapes[3].input.back(), '\0');
  EXPECT_EQ(escapes[4].input, text("OS Info: 5.1;2600;"));
  EXPECT_EQ(escapes[5].input, text("Z410 test host"));
  EXPECT_EQ(escapes[6].input, text("Application Info: Z410 test host;Z410 platform tests;1.0;"));
  WCHAR host[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  const std::u16string hostPath(host);
  const std::u16string hostName = hostPath.substr(hostPath.find_last_of(u'\\') + 1);
  EXPECT_EQ(escapes[7].input, text(Ascii(hostName)));
  EXPECT_EQ(escapes[8].input, text("LPT1:"));
  DeleteDocument(printer, dc);
}

// The document start brings the added fonts up to date with the printer's font sets: a
// set's font-data file becomes the printer's stored list and turns mass-storage fonts on.
TEST_F(DocumentEventTest, StartingADocumentTakesTheFontSetsIntoTheAddedFonts) {
  const std::vector<uint8_t> fonts = test::BuildFontDataFile({{"Univers", "font", {}, 400, 0, 0, 2, 0}}, 5);
  const std::u16string path = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\ROM1.KZD";
  WriteFile(path, std::string(fonts.begin(), fonts.end()));
  HANDLE admin = Open(u"Office", PRINTER_ALL_ACCESS);
  ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"ROMAddOnFonts1"), REG_SZ,
                            reinterpret_cast<LPBYTE>(const_cast<char16_t*>(path.c_str())),
                            static_cast<DWORD>((path.size() + 1) * 2)),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(admin);
  const auto data = [](HANDLE printer, const char16_t* name) {
    DWORD type = 0;
    DWORD needed = 0;
    (void)GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
    std::vector<BYTE> bytes(needed);
    if (needed == 0 || GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, bytes.data(), needed, &needed) !=
                           ERROR_SUCCESS) {
      return std::vector<BYTE>{};
    }
    return bytes;
  };
  HANDLE printer = Printer(u"Office");
  ASSERT_TRUE(data(printer, u"AddedFonts").empty());

  HDC dc = PrintDocument(printer, u"Office", 1);
  EXPECT_FALSE(data(printer, u"AddedFonts").empty()) << "the added fonts are stored";
  EXPECT_EQ(data(printer, u"MassStorageFonts"), (std::vector<BYTE>{1, 0, 0, 0}));
  DeleteDocument(printer, dc);
}

TEST_F(DocumentEventTest, AWindowsNT4SystemIsNamedByItsKernel) {
  plat::OsProfile::VersionInfo version;
  version.major = 4;
  version.minor = 0;
  version.build = 0x05F0057A;  // only the low 16 bits are the build
  version.servicePack = u"Service Pack 6";
  plat::Current<plat::OsProfile>().SetVersion(version);
  HANDLE printer = Printer(u"Office");
  HDC dc = PrintDocument(printer, u"Office", 1);
  const std::vector<LoggedEscape> escapes = EscapesOf(dc);
  ASSERT_GE(escapes.size(), 5u);
  EXPECT_EQ(escapes[4].code, 0x303EB8F0u);
  EXPECT_EQ(escapes[4].input, std::string("OS Info: WinNT Kernel;4.0;1402;") + '\0');
  DeleteDocument(printer, dc);
}

// The job hook library sees the job open, each page end and the job end; an aborted
// document ends its job as aborted.
TEST_F(DocumentEventTest, TheJobHookLibraryFollowsTheDocument) {
  fixture::JobHookScript& hooks = Hooks(7);
  HANDLE printer = Printer(u"Office");
  HDC dc = PrintDocument(printer, u"Office", 2);
  EXPECT_STREQ(hooks.log.text, "ksBeginJobEx(7);ksEndPage(7);ksEndPage(7);ksEndJob(7);");
  EXPECT_EQ(hooks.lastAborted, 0u);
  EXPECT_NE(hooks.value1, 0u) << "the output name's address";
  EXPECT_EQ(hooks.value1, hooks.value2);

  hooks.log.Clear();
  DOCINFOW info{static_cast<int>(sizeof(DOCINFOW)), u"Draft", u"FILE:", nullptr, 0};
  EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_STARTDOC, sizeof info, &info, 0, nullptr), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
  EXPECT_STREQ(hooks.log.text, "ksBeginJobEx(7);ksEndJob(7);") << "nothing reaches an ended job";
  EXPECT_EQ(hooks.lastAborted, 1u);
  DeleteDocument(printer, dc);
}

// A second creation on the same printer handle gives the first context's object back;
// its DEVMODE copy, never taken back by a POST event, goes with it (ASan sees a leak).
TEST_F(DocumentEventTest, ASecondCreationOnOneHandleLeaksNothing) {
  HANDLE printer = Printer(u"Office");
  DEVMODEW devMode = PublicDevMode(u"Office");
  DEVMODEW* first = nullptr;
  DEVMODEW* second = nullptr;
  ASSERT_EQ(CreateDcPre(printer, &devMode, FALSE, first), DOCUMENTEVENT_SUCCESS);
  ASSERT_EQ(CreateDcPre(printer, &devMode, FALSE, second), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(event_(printer, nullptr, DOCUMENTEVENT_CREATEDCPOST, sizeof second, &second, 0, nullptr),
            DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(event_(printer, nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_UNSUPPORTED);
  EXPECT_EQ(event_(printer, nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_FAILURE);
}

// A host that ends at once after starting a document, with the module loaded and its
// keep-alive worker running, ends cleanly: the worker is stopped before the module's
// objects and the module itself go. Run many times, as the worker may be anywhere.
TEST_F(DocumentEventTest, AHostEndingRightAfterStartingADocumentEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int run = 0; run < 12; ++run) {
    EXPECT_EXIT(StartADocumentAndExit(), ::testing::ExitedWithCode(0), "")
        << run;
  }
}

// Two documents printing at once on two threads, each on its own device context: each
// context's log holds its own document's information once, with a job UUID of its own.
TEST_F(DocumentEventTest, TwoDocumentsPrintingAtOnceKeepTheirOwnState) {
  HANDLE office = Printer(u"Office");
  HANDLE studio = Printer(u"Studio");
  HDC officeDc = nullptr;
  HDC studioDc = nullptr;
  std::thread first([&] { officeDc = PrintDocument(office, u"Office", 3); });
  std::thread second([&] { studioDc = PrintDocument(studio, u"Studio", 5); });
  first.join();
  second.join();
  const std::vector<LoggedEscape> officeEscapes = EscapesOf(officeDc);
  const std::vector<LoggedEscape> studioEscapes = EscapesOf(studioDc);
  ASSERT_EQ(officeEscapes.size(), 9u);
  ASSERT_EQ(studioEscapes.size(), 9u);
  EXPECT_NE(officeEscapes[3].input, studioEscapes[3].input) << "one job UUID per document";
  DeleteDocument(office, officeDc);
  DeleteDocument(studio, studioDc);
}

// The manual-duplex record of a document's end, as the escape log shows it.
const std::string kManualDuplexRecord("\x11\x47\xC1\xCF\x01\x00\x00\x00\x00\x00\x00\x00", 12);

size_t ManualDuplexRecords(HDC dc) {
  size_t count = 0;
  for (const LoggedEscape& escape : EscapesOf(dc)) {
    if (escape.code == 0x303EB8EE && escape.input == kManualDuplexRecord) ++count;
  }
  return count;
}

plat::PropertySheetHost& Sheets() { return plat::Current<plat::PropertySheetHost>(); }

// Documents on the manual-duplex test printer: every document prints duplex and 2-up, its
// settings hold ManualDuplexActive, and the printer's data turns a duplex unit that takes
// Letter (the default paper) and booklet printing on.
class ManualDuplexPromptTest : public DocumentEventTest {
 protected:
  void SetUp() override {
    DocumentEventTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseModelFile(std::filesystem::path(::test::TestModelDir()) / "z410md.gpd");
  }
  void UseModelWithoutActiveFlag() { UseModelFile(std::filesystem::path(::test::TestModelDir()) / "z410mdplain.gpd"); }
  void SetPrinterValue(const char16_t* name, DWORD value) {
    HANDLE printer = Open(u"Office", PRINTER_ALL_ACCESS);
    EXPECT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                              sizeof value),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(printer);
  }
  // Prints the document and answers the page titles of the sheets it showed.
  std::vector<std::vector<std::u16string>> PromptsOf(int pages, size_t* records = nullptr) {
    const size_t before = Sheets().ShownSheets().size();
    HANDLE printer = Printer(u"Office");
    HDC dc = PrintDocument(printer, u"Office", pages);
    if (records != nullptr) *records = ManualDuplexRecords(dc);
    DeleteDocument(printer, dc);
    std::vector<std::vector<std::u16string>> shown;
    const auto& sheets = Sheets().ShownSheets();
    for (size_t i = before; i < sheets.size(); ++i) shown.push_back(sheets[i].pageTitles);
    return shown;
  }
};

using Prompts = std::vector<std::vector<std::u16string>>;
const Prompts kNoPrompt;
const Prompts kOnePrompt{{u"Finishing"}};

// At the document's end the user is asked to turn the sheets over only when the pages fill
// more than one side of a sheet (or make a booklet), and not when the duplex unit can print
// the job by itself.
TEST_F(ManualDuplexPromptTest, TheEndOfADocumentPromptsWhenTheSheetsMustBeTurnedByHand) {
  struct Case {
    const char* name;
    int pages;
    DWORD duplexUnit;
    DWORD booklet;
    const Prompts& prompts;
  };
  const Case cases[] = {
      {"two pages 2-up fill one side", 2, 0, 0, kNoPrompt},
      {"three pages 2-up fill two sides", 3, 0, 0, kOnePrompt},
      {"the duplex unit prints plain Letter itself", 3, 1, 0, kNoPrompt},
      {"a booklet is turned by hand", 2, 0, 1, kOnePrompt},
  };
  for (const Case& c : cases) {
    SetPrinterValue(u"DuplexUnit", c.duplexUnit);
    SetPrinterValue(u"BookletPrintingChoice", c.booklet);
    size_t records = 0;
    EXPECT_EQ(PromptsOf(c.pages, &records), c.prompts) << c.name;
    EXPECT_EQ(records, 1u) << c.name << ": the record goes to the rendering side whatever the prompt";
  }
}

// Settings without ManualDuplexActive (a manual-duplex printer printing duplex) leave the
// prompt to the document's end event: it follows the record when the rendering side
// answered it 1.
TEST_F(ManualDuplexPromptTest, WithoutManualDuplexActiveTheRecordAnswered1Prompts) {
  UseModelWithoutActiveFlag();
  // An initialised printer keeps its physical settings, so the DEVMODE's duplex choice
  // reaches the document's settings.
  using PrinterEventFn = BOOL (*)(LPWSTR, INT, DWORD, LPARAM);
  auto initialise = reinterpret_cast<PrinterEventFn>(GetProcAddress(module_, "DrvPrinterEvent"));
  ASSERT_NE(initialise, nullptr);
  ASSERT_TRUE(initialise(const_cast<LPWSTR>(u"Office"), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0));
  duplex_ = DMDUP_VERTICAL;
  for (const int reply : {1, 0}) {
    plat::SetEscapeReply(0x303EB8EE, reply);
    size_t records = 0;
    EXPECT_EQ(PromptsOf(1, &records), reply == 1 ? kOnePrompt : kNoPrompt) << reply;
    EXPECT_EQ(records, 1u) << reply;
  }
}

// With ManualDuplexActive held, the answered record leaves the prompt to the page count.
TEST_F(ManualDuplexPromptTest, WithManualDuplexActiveTheRecordAloneDoesNotPrompt) {
  plat::SetEscapeReply(0x303EB8EE, 1);
  size_t records = 0;
  EXPECT_EQ(PromptsOf(1, &records), kNoPrompt);
  EXPECT_EQ(records, 1u);
}

}  // namespace
