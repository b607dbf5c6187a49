#include "PrintJob.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "DocumentFlush.h"
#include "FilePortOpener.h"
#include "PrintJobDriver.h"
#include "SampleDocument.h"
#include "driver/GDriverServer.h"
#include "driver/GPrinterKey.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/filters/spooling/GManualDuplexFilter.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/text/TextConversion.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTQueryPrint.h"
#include "writers/WriterClassIds.h"

namespace printside {

namespace {

constexpr const char16_t* kSampleDocumentName = u"Sample document";
// The public part up to the DEVMODE's own sizes, which say how much it holds.
constexpr size_t kDevModeSizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);

std::string PrinterNameText(const std::u16string& text) {
  std::string narrow;
  for (const char16_t unit : text) narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return narrow;
}

// Gives the job driver the job's port opener, and takes it back at the job's end.
class JobPortOpener {
 public:
  JobPortOpener(PrintJobDriver& driver, pipeline::PortOpener& opener) : driver_(driver) {
    driver_.SetPortOpener(&opener);
  }
  ~JobPortOpener() { driver_.SetPortOpener(nullptr); }
  JobPortOpener(const JobPortOpener&) = delete;
  JobPortOpener& operator=(const JobPortOpener&) = delete;

 private:
  PrintJobDriver& driver_;
};

// Removes the regular file a completed job was written into; a device or FIFO keeps what it
// received.
void RemoveJobFile(const FileJobReport& report) {
  if (report.file.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(report.file, ignored);
}

}  // namespace

PrintJob::PrintJob(const std::u16string& printerName) {
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer_, nullptr)) {
    printer_ = nullptr;
    problem_ = "no printer \"" + PrinterNameText(printerName) + "\" is installed";
    return;
  }
  GDriverServer* server = GDriverServer::Instance();
  if (server == nullptr) {
    problem_ = "there is no driver server";
    return;
  }
  GDriver* acquired = server->AcquireJobDriver(std::make_unique<GPrinterKey>(printer_, OLWString(printerName.c_str()), 0),
                                               handle_);
  driver_ = dynamic_cast<PrintJobDriver*>(acquired);
  if (driver_ == nullptr) {
    if (acquired != nullptr) server->ReleaseJobDriver(handle_);
    handle_ = 0;
    problem_ = "the driver of printer \"" + PrinterNameText(printerName) + "\" cannot be loaded from its data file";
  }
}

PrintJob::~PrintJob() {
  if (driver_ != nullptr) {
    if (GDriverServer* server = GDriverServer::Instance()) server->ReleaseJobDriver(handle_);
  }
  if (printer_ != nullptr) (void)ClosePrinter(printer_);
}

bool PrintJob::UseDevMode(const std::vector<uint8_t>& devMode) {
  if (driver_ == nullptr) return false;
  if (devMode.empty()) {
    (void)driver_->TakeDocument(nullptr);
    const GNTDevModeHandler* handler = driver_->GetDevModeHandler();
    return handler == nullptr || Accepts(*handler->GetDevMode());
  }
  DEVMODEW sizes{};
  if (devMode.size() < kDevModeSizesEnd) {
    problem_ = "the DEVMODE is too short: " + std::to_string(devMode.size()) + " bytes";
    return false;
  }
  std::memcpy(&sizes, devMode.data(), kDevModeSizesEnd);
  const size_t declared = size_t{sizes.dmSize} + sizes.dmDriverExtra;
  if (declared > devMode.size()) {
    problem_ = "the DEVMODE says it holds " + std::to_string(declared) + " bytes but has " +
               std::to_string(devMode.size());
    return false;
  }
  // A whole DEVMODEW at least, aligned: a shorter public part reads as zeros beyond its size.
  std::vector<uint64_t> aligned((std::max(declared, sizeof(DEVMODEW)) + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  std::memcpy(aligned.data(), devMode.data(), declared);
  const auto* record = reinterpret_cast<const DEVMODEW*>(aligned.data());
  if (driver_->TakeDocument(record) == 0) {
    problem_ = "the DEVMODE cannot be merged over the printer's";
    return false;
  }
  return Accepts(*record);
}

// The spooler holds a job its driver's job check refuses: nothing of it is printed, and
// the driver's message says why.
bool PrintJob::Accepts(const DEVMODEW& devMode) {
  const DWORD mismatch = driver_->PrintMismatch(devMode);
  if (mismatch == 0) return true;
  const OLWString message = GNTQueryPrint::MismatchMessage(*driver_, mismatch);
  char flags[32];
  (void)std::snprintf(flags, sizeof flags, "fields 0x%08X", static_cast<unsigned>(mismatch));
  problem_ = "the driver refuses the job: " +
             (message.IsEmpty() ? std::string(flags) : plat::ToUtf8(std::u16string_view(message.Data(), message.Length())));
  return false;
}

SampleOutcome PrintJob::Print(SampleDocument& document, const std::string& outputPath) {
  SampleOutcome outcome;
  outcome.writer = WriterName();
  if (driver_ == nullptr || !problem_.empty()) {
    outcome.error = problem_.empty() ? "no job driver" : problem_;
    return outcome;
  }
  if (outputPath.empty()) {
    outcome.error = "no output file is named";
    return outcome;
  }
  // Without a writer the chain makes no page of the document: the job would end as a
  // success holding nothing but its PJL frame.
  if (outcome.writer.empty()) {
    outcome.error = "the printer's model has no page-description writer (PCL XL, PostScript or PCL 5): no page "
                    "would reach the printer";
    return outcome;
  }
  FilePortOpener opener(outputPath);
  uint16_t status = 0;
  {
    const JobPortOpener jobOpener(*driver_, opener);
    (void)driver_->StartJob();
    driver_->SetDocumentNames(OLWString(kSampleDocumentName), driver_->GetPortName());
    status = document.PrintPages(*driver_);
    if (status == 0) status = EndDocument();
  }
  outcome.pages = document.PagesDrawn();
  outcome.resolution = document.Resolution();
  outcome.paperSize = document.FirstPage().paperSize;
  outcome.printableOrigin = document.FirstPage().printableOrigin;
  outcome.printableExtent = document.FirstPage().printableExtent;
  const FileJobReport* report = opener.LastReport();
  if (status == 0 && report != nullptr && report->completed) {
    outcome.printed = true;
    outcome.bytes = report->bytes;
    return outcome;
  }
  if (report != nullptr && !report->problem.empty()) {
    outcome.error = report->problem;
  } else if (status == GCommandCompositeOnDisk::kUnreadable) {
    outcome.error = "a spooled page could not be read back: its page or font spool file changed or was damaged "
                    "after it was written (status " + std::to_string(status) + ")";
  } else if (status != 0) {
    outcome.error = "the job failed with status " + std::to_string(status);
  } else {
    outcome.error = "the job ended without its output";
  }
  // A job that failed after its file was complete leaves nothing either.
  if (report != nullptr && report->completed) RemoveJobFile(*report);
  return outcome;
}

// A manual-duplex filter of the model that spools the document prints it in two passes.
bool PrintJob::PrintsSecondPassByHand() const {
  const auto* model = dynamic_cast<const GPeripheralComposite*>(driver_->GetModel());
  if (model == nullptr) return false;
  const MCountedPtrVector& children = model->ConfiguredChildren().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    auto* filter = dynamic_cast<GManualDuplexFilter*>(children.At(i)->Target());
    if (filter != nullptr && filter->IsEnabled() && filter->GetPageFlags() != 0) return true;
  }
  return false;
}

// The printing system ends the document after the application's last page. A document
// printed on both sides by hand is flushed first: its first pass goes out whole, and the
// document end brings the second.
uint16_t PrintJob::EndDocument() {
  if (PrintsSecondPassByHand()) {
    if (const uint16_t status = driver_->Put(new DocumentFlush()); status != 0) return status;
  }
  return driver_->Put(driver_->CreateDocumentEnd());
}

std::string PrintJob::WriterName() const {
  const GPeripheral* writer = driver_ == nullptr ? nullptr : driver_->GetPageDescriptionDevice();
  if (writer == nullptr) return {};
  switch (writers::WriterClassOf(writer)) {
    case writers::kPclXlWriterClassId: return "PCL XL";
    case writers::kPostScriptWriterClassId: return "PostScript";
    case writers::kPcl5WriterClassId: return "PCL 5";
    default: return {};
  }
}

}  // namespace printside
