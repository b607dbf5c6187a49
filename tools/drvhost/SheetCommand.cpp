/*
 * Shows a driver module's document or device property sheet, with a script playing the user, and
 * reports what was shown, done and changed. Run queues the user before it calls the module,
 * because the sheet is open only during that call; the queued function fills a SheetRun that Run
 * reads afterwards. When the module shows no sheet, the same queued user plays on one built from
 * the module's dialog templates. A document sheet also has its DEVMODE compared before and after,
 * and written to a file on request.
 */
#include "SheetCommand.h"

#include <cctype>
#include <optional>
#include <span>
#include <system_error>
#include <filesystem>
#include <vector>

#include "DevModeChanges.h"
#include "DialogWatch.h"
#include "DevModeFields.h"
#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "FileArgument.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "SheetScript.h"
#include "CallAnswer.h"
#include "Z410UIResources.h"
#include "platform/Windows.h"
#include "platform/files/HostEntryKind.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/files/RunOutputs.h"
#include "platform/windows/WindowPicture.h"

namespace {

// A page of the module's own sheets: its dialog template and title string (0: the
// dialog's caption names it), in the order the module adds them.
struct PageTemplate {
  WORD dialog;
  UINT title;
};
// A row's position is the page's index when ShowTemplates builds the sheet, so reordering the rows
// changes which page options.page picks: 2 is the paper page.
constexpr PageTemplate kDocumentPages[] = {
    {IDD_PAGE_FINISHING, IDS_TITLE_FINISHING},     {IDD_PAGE_EFFECTS, IDS_TITLE_EFFECTS},
    {IDD_PAGE_PAPER, IDS_TITLE_PAPER},             {IDD_PAGE_JOB_STORAGE, IDS_TITLE_JOB_STORAGE},
    {IDD_PAGE_BASICS, IDS_TITLE_BASICS},           {IDD_PAGE_COLOR, IDS_TITLE_COLOR},
};
constexpr PageTemplate kDevicePages[] = {{IDD_PAGE_FORMS, 0}, {IDD_PAGE_CONFIGURE, 0}};

// The printer and its driver's module, open while the sheet is shown.
struct Target {
  // The connection must stay declared before the module: members are initialised in declaration
  // order, and the module's file name is asked of the open connection. On leaving, the module goes
  // first and the connection last.
  explicit Target(const SheetCommand::Options& options)
      : connection(plat::FromUtf8(options.printer),
                   options.kind == SheetCommand::Kind::Device ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE),
        module(connection.DescribeDriver().configFile) {}
  PrinterConnection connection;
  DriverModule module;
};

// What the user saw and did while the sheet was open.
struct SheetRun {
  // Set by the queued function. Still false after the module's call, it sends Run to the
  // templates.
  bool shown = false;
  Report::Value pages = Report::Value::array();
  Report::Value pictures = Report::Value::array();
  Report::Value actions = Report::Value::array();
  std::optional<HostFailure> failure;
};

// The name goes into the report and also begins each picture's file name.
const char* KindName(SheetCommand::Kind kind) { return kind == SheetCommand::Kind::Document ? "document" : "device"; }

// "Job Storage" gives "job-storage".
std::string FileNamePart(const std::u16string& title) {
  std::string part;
  for (char c : plat::ToUtf8(title)) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
    if (plain) part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A run of other characters gives one hyphen, and none at the start: "(A) & B" gives "a-b".
    if (!plain && !part.empty() && part.back() != '-') part += '-';
  }
  while (!part.empty() && part.back() == '-') part.pop_back();
  // A title without a plain letter or digit leaves nothing, and the picture is then named "page";
  // the index before it still keeps the names apart.
  return part.empty() ? "page" : part;
}

// Called by the script while the sheet is open, so a HostFailure thrown here is caught in
// QueueUser.
void SavePictures(plat::PropertySheet& sheet, const SheetCommand::Options& options, SheetRun& run, RunFiles& files) {
  if (options.pngDirectory.empty()) return;
  // Made with the run's outputs: a run that fails removes the folders it made for them.
  if (const int error = plat::RunOutputs::MakeFolders(options.pngDirectory); error != 0) {
    throw HostFailure("making the picture directory", options.pngDirectory, std::generic_category().message(error));
  }
  // Each picture needs its page in front, so the page the user was on is remembered and shown
  // again at the end; the script's later actions then find the sheet as they left it.
  const int shownBefore = sheet.Current();
  for (int i = 0; i < sheet.PageCount(); ++i) {
    if (options.page && *options.page != i) continue;
    if (!sheet.SelectPage(i)) throw HostFailure("showing a page", plat::ToUtf8(sheet.PageTitle(i)), "the sheet refused it");
    // Page 3 of a document sheet, titled "Job Storage", gives "document-3-job-storage.png". The
    // index keeps pages of equal titles from sharing a file.
    const std::string path = (std::filesystem::path(options.pngDirectory) /
                              (std::string(KindName(options.kind)) + "-" + std::to_string(i) + "-" +
                               FileNamePart(sheet.PageTitle(i)) + ".png"))
                                 .string();
    FileArgument::TakeOutput(files, path, "saving a page's picture");
    std::string problem;
    if (!plat::WindowPicture::Save(sheet, path, problem)) throw HostFailure("saving a page's picture", path, problem);
    run.pictures.push_back(path);
  }
  if (!sheet.SelectPage(shownBefore)) throw HostFailure("showing a page again", "the sheet", "the sheet refused it");
}

}  // namespace

// Refuses a folder under the same step name that SavePictures gives when it cannot make one.
void SheetCommand::RefusePictureFolder(const std::string& folder) {
  if (const std::optional<std::string> why = plat::WhyNoFolderCanBeThere(folder)) {
    throw HostFailure("making the picture directory", folder, *why);
  }
  FileArgument::RefuseAMachinesOwn(folder, folder, "making the picture directory");
}

namespace {

// Plays the user on the next sheet shown; a failure is kept for after the sheet closed,
// so that it never crosses the module's code.
void QueueUser(const SheetCommand::Options& options, const SheetScript& script, DialogWatch& watch, SheetRun& run,
               RunFiles& files) {
  // Everything is captured by reference and must outlive the sheet; in Run these are parameters
  // and locals that last through both the module's call and ShowTemplates.
  plat::Current<plat::PropertySheetHost>().Queue([&options, &script, &watch, &run, &files](plat::PropertySheet& sheet) {
    run.shown = true;
    for (int i = 0; i < sheet.PageCount(); ++i) run.pages.push_back(plat::ToUtf8(sheet.PageTitle(i)));
    // The page count is known only once the sheet exists, so the index is checked here: with six
    // pages, 0 to 5 pass. The failure is stored, not thrown, and no action is played.
    if (options.page && (*options.page < 0 || *options.page >= sheet.PageCount())) {
      run.failure = HostFailure("choosing the page", std::to_string(*options.page),
                                "the sheet has " + std::to_string(sheet.PageCount()) + " pages");
      return;
    }
    try {
      // The script decides when pictures are taken by calling the function it is given. If Play
      // throws, run.actions stays the empty array.
      run.actions = script.Play(sheet, watch, [&] { SavePictures(sheet, options, run, files); });
    } catch (const HostFailure& failure) {
      run.failure = failure;
    }
  });
}

std::vector<BYTE> DefaultDevMode(Target& target, std::u16string& printer) {
  const auto call = target.module.Export<entry::DrvDocumentProperties>("DrvDocumentProperties");
  // With no buffer and mode 0 the driver answers the size it needs, its private part included; the
  // second call fills a buffer of that size.
  const LONG size = call(nullptr, target.connection.Handle(), printer.data(), nullptr, nullptr, 0);
  // The cast keeps the comparison signed: a failure answer of -1 would otherwise count as a huge
  // size. An empty result tells Run that there is no DEVMODE to hand over.
  if (size < static_cast<LONG>(sizeof(DEVMODEW))) return {};
  std::vector<BYTE> devMode(static_cast<size_t>(size));
  if (call(nullptr, target.connection.Handle(), printer.data(), reinterpret_cast<PDEVMODEW>(devMode.data()), nullptr,
           DM_OUT_BUFFER) <= 0) {
    return {};
  }
  return devMode;
}

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE leaves every other message to
// the dialog's default handling.
INT_PTR TemplatePageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The module showed no sheet: the same pages from its dialog templates, with no code
// behind them, so that they can be looked at.
void ShowTemplates(const Target& target, const SheetCommand::Options& options) {
  HMODULE module = target.module.Handle();
  const bool document = options.kind == SheetCommand::Kind::Document;
  plat::PropertySheet sheet(nullptr, plat::FromUtf8(options.printer) + (document ? u" Document Properties" : u" Properties"));
  std::vector<std::u16string> titles;
  // Each record points into a string held here. Reserving six places, the longer table's count,
  // keeps the strings from moving as others are added, so those pointers stay valid while the
  // sheet runs.
  titles.reserve(std::size(kDocumentPages));
  for (const PageTemplate& page : document ? std::span<const PageTemplate>(kDocumentPages) : std::span<const PageTemplate>(kDevicePages)) {
    WCHAR title[64] = {};
    // A title number of 0, or a string the module lacks, gives an empty title; the flags below
    // then leave the page its template's caption. The buffer holds at most 63 characters and the
    // terminator.
    titles.emplace_back(page.title != 0 && LoadStringW(module, page.title, title, 64) > 0 ? title : u"");
    PROPSHEETPAGEW record{};
    record.dwSize = PROPSHEETPAGEW_V1_SIZE;
    record.dwFlags = titles.back().empty() ? PSP_DEFAULT : PSP_USETITLE;
    record.hInstance = module;
    record.pszTemplate = MAKEINTRESOURCEW(page.dialog);
    record.pszTitle = titles.back().c_str();
    record.pfnDlgProc = &TemplatePageProc;
    if (!sheet.Add(CreatePropertySheetPageW(&record))) {
      throw HostFailure("making a page from its template", std::to_string(page.dialog), "the page was refused");
    }
  }
  static_cast<void>(plat::Current<plat::PropertySheetHost>().Run(sheet));  // the user cancels or not; both are fine
}

// The DEVMODE the user accepted, for a job to print with.
void KeepDevMode(const SheetCommand::Options& options, LONG answer, const std::vector<BYTE>& devMode) {
  if (options.kind != SheetCommand::Kind::Document) {
    throw HostFailure("writing the sheet's DEVMODE", options.devModeOut, "only the document sheet returns a DEVMODE");
  }
  // The buffer begins as a copy of the driver's defaults, so without this check a cancelled sheet
  // would still yield a file, of settings nobody accepted.
  if (answer != CPSUI_OK) {
    throw HostFailure("writing the sheet's DEVMODE", options.devModeOut,
                      "the sheet was not closed with ok, so it returned no DEVMODE");
  }
  // Empty here means that DefaultDevMode got nothing, so the header carried no buffers.
  if (devMode.empty()) {
    throw HostFailure("writing the sheet's DEVMODE", options.devModeOut, "the driver gave the sheet no DEVMODE");
  }
  DevModeFields::WriteFile(options.devModeOut, devMode);
}

}  // namespace

Report::Value SheetCommand::Run(const Options& options, const SheetScript& script, RunFiles& files) {
  Target target(options);
  std::u16string printer = plat::FromUtf8(options.printer);
  const bool document = options.kind == Kind::Document;
  std::vector<BYTE> before = document ? DefaultDevMode(target, printer) : std::vector<BYTE>();
  // Starting as a copy, it has the right size for the driver's output, and a driver that writes
  // nothing back shows as no change.
  std::vector<BYTE> after = before;
  DOCUMENTPROPERTYHEADER documentHeader{};
  documentHeader.cbSize = plat::kDocumentPropertyHeaderSize;
  documentHeader.hPrinter = target.connection.Handle();
  documentHeader.pszPrinterName = printer.data();
  // Input and output are separate buffers, so the module's writes leave the earlier settings whole
  // for the comparison. Without a DEVMODE the pointers stay null and the mode 0.
  if (!before.empty()) {
    documentHeader.pdmIn = reinterpret_cast<PDEVMODEW>(before.data());
    documentHeader.pdmOut = reinterpret_cast<PDEVMODEW>(after.data());
    documentHeader.cbOut = static_cast<DWORD>(after.size());
    documentHeader.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
  }
  DEVICEPROPERTYHEADER deviceHeader{};
  deviceHeader.cbSize = plat::kDevicePropertyHeaderSize;
  deviceHeader.hPrinter = target.connection.Handle();
  deviceHeader.pszPrinterName = printer.data();

  SheetRun run;
  DialogWatch watch;
  // Must precede the module's call, which returns only after its sheet has closed.
  QueueUser(options, script, watch, run, files);
  const char* exportName = document ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets";
  const auto call = target.module.Export<entry::DrvPropertySheets>(exportName);
  const LPARAM header = document ? reinterpret_cast<LPARAM>(&documentHeader) : reinterpret_cast<LPARAM>(&deviceHeader);
  DWORD sheetResult = 0;
  // Cleared so that an error left by an earlier call is not reported as this one's.
  SetLastError(ERROR_SUCCESS);
  const LONG answer = CommonPropertySheetUIW(nullptr, call, header, &sheetResult);
  Report::Value result = {{"sheet", KindName(options.kind)}, {"answer", answer}};
  CallAnswer::AddLastError(result, answer < 0, GetLastError());
  result["sheet result"] = sheetResult;
  if (!run.shown) {
    // The queued user was not taken by the module's call, so it plays on this sheet and fills the
    // same run.
    ShowTemplates(target, options);
    result["pages from"] = "the module's dialog templates: the module showed no sheet";
  }
  // Thrown only now, with the module's code off the stack. It comes before the check of untaken
  // answers, since a script that stopped early may leave some pending, and its own failure is the
  // cause to report.
  if (run.failure) throw *run.failure;
  script.RefuseUntakenAnswers(plat::Current<plat::MessageBoxLog>().PendingAnswers());
  static_cast<void>(watch.Take(0, ""));  // shown after the last action
  result["pages"] = run.pages;
  result["actions"] = run.actions;
  watch.AddTo(result);
  if (!script.Dumps().empty()) result["dumps"] = script.Dumps();
  if (!options.pngDirectory.empty()) result["pictures"] = run.pictures;
  if (document) result["DEVMODE changes"] = DevModeChanges::Between(target.module, printer, before, after);
  // Written last, so a run that failed above leaves no DEVMODE file.
  if (!options.devModeOut.empty()) {
    KeepDevMode(options, answer, after);
    result["written to"] = options.devModeOut;
  }
  return result;
}
