#include "driver/job/GJobDriver.h"

#include <memory>

#include "driver/GDriverServer.h"
#include "driver/GOSFactory.h"
#include "driver/job/JobSettingsEdit.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "writers/fonts/GFontDatabase.h"

namespace {

// The code of the first error command in what came back from the chain (the command
// itself, or a composite's children depth first); 0 when there is none. A spooled page's
// file holds only the commands spooled into it, never an error (a page whose replay
// fails makes the chain answer an error command), so the scan does not read it again.
uint16_t FirstErrorCode(GCommand* result) {
  if (result == nullptr) return 0;
  if (const auto* error = dynamic_cast<const GErrorCommand*>(result)) return error->ErrorCode();
  if (result->AsComposite() == nullptr || result->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) return 0;
  std::unique_ptr<MCountedPtrIterator> children(result->NewIterator());
  while (children && children->Advance()) {
    if (const uint16_t code = FirstErrorCode(dynamic_cast<GCommand*>(children->Current()))) return code;
  }
  return 0;
}

}  // namespace

GJobDriver::GJobDriver() {
  if (GOSFactory* factory = GOSFactory::Instance()) output_ = factory->CreateJobOutput();
  RenewFontDatabase();
}

GJobDriver::~GJobDriver() = default;

void GJobDriver::ResetJob() {
  documentStarted_ = 0;
  documentEnded_ = 0;
  jobState_ = 0;
  pageCount_ = 0;
  pagePending_ = 0;
  jobSettings_.reset();
  scaleX_ = 1.0F;
  scaleY_ = 1.0F;
  pageScaled_ = 0;
  noCommandPage_ = -1;
  letterheadBackPage_ = 0;
  outputState_ = JobOutputState{};
  graphics_.Release();
}

void GJobDriver::BindToPrinter(const GPrinterKey* key) {
  ClosePendingDeviceState();
  GDriver::BindToPrinter(key);
  ResetJob();
  settings_.reset();
  forwarder_.SetMarker(nullptr);
  RenewFontDatabase();
}

void GJobDriver::PrepareForReuse() {
  ResetJob();
  ClearJobFlags();
  forwarder_.SetMarker(nullptr);
  forwarder_.DropTarget();
  fontDatabase_.reset();
}

uint32_t GJobDriver::Handle() const {
  GDriverServer::Handle handle = 0;
  GDriverServer* server = GDriverServer::Instance();
  if (server == nullptr || !server->FindJobDriverHandle(handle, this)) return 0;
  return handle;
}

OLWString GJobDriver::GetSpoolDirectory() const {
  OLWString directory;
  if (GOSFactory* factory = GOSFactory::Instance()) factory->GetSpoolDirectory(directory, const_cast<GJobDriver*>(this));
  return directory;
}

pipeline::ExtensionHooks* GJobDriver::GetExtensionHooks() const {
  ExtensionRegistrar* manager = GetExtensionManager();
  return manager != nullptr ? manager->JobHooks() : nullptr;
}

bool GJobDriver::IsDuplexableMedia(const OLCString& mediaType) const {
  return const_cast<GJobDriver*>(this)->GDriver::IsDuplexableMedia(mediaType) != 0;
}

bool GJobDriver::IsDuplexableSize(int16_t mediaCode, MPersistentObject* settings) const {
  return const_cast<GJobDriver*>(this)->GDriver::IsDuplexableSize(mediaCode, settings) != 0;
}

int16_t GJobDriver::GetDefaultMediaForLocale() const {
  return const_cast<GJobDriver*>(this)->GDriver::GetDefaultMediaForLocale();
}

uint32_t GJobDriver::GetPrinterDword(const OLWString& name, uint32_t defaultValue) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory == nullptr ? defaultValue : factory->GetPrinterDword(this, name, defaultValue);
}

void GJobDriver::SetDocumentNames(const OLWString& documentName, const OLWString& outputName) {
  documentName_ = documentName;
  outputName_ = outputName;
}

int32_t GJobDriver::IsRasterMode(int32_t flag) const {
  return renderingMode_ == kRaster || (renderingMode_ == kGrayRaster && flag == 0) ? 1 : 0;
}

uint16_t GJobDriver::CreatePassThroughCommand(const uint8_t* data, size_t length, uint16_t writerKind, bool mark,
                                              bool hold, bool immediate) {
  auto command = std::make_unique<GPassThroughCommand>(data, length, writerKind, 0);
  if (command->WasRefused()) return GPassThroughCommand::kDataTooLong;
  // The command may outlive the caller's buffer: a target may keep it, or it may wait as
  // the busy marker.
  if (command->TakeOwnership() == 0) return kNoMemory;
  if (mark) {
    auto* state = new GState(0);
    state->Add(new GValueAttribute(1, attr::kPSItem601));
    command->SetState(state);
  }
  if (hold) forwarder_.SetMarker(command.get());
  return postScript_ == 0 || immediate ? Send(command.release()) : Put(command.release());
}

GDocumentStart* GJobDriver::CreateDocumentStart(const OLWString& documentName, const OLWString& outputName) {
  pageScaled_ = 0;
  noCommandPage_ = -1;
  auto* command = new GDocumentStart(documentName, OLCString(), outputName, this,
                                     driver::job::NewStateFrom(JobSettings(), GPeripheral::kJobStateId), 0);
  if (output_) command->SetChannel(output_.get());
  return command;
}

GDocumentEnd* GJobDriver::CreateDocumentEnd() { return new GDocumentEnd(0); }

void GJobDriver::DropMarker(const GCommand* command) {
  if (forwarder_.Marker() == command) forwarder_.SetMarker(nullptr);
}

uint16_t GJobDriver::Send(GCommand* command) {
  GCommandRef held(command);
  uint16_t status = documentStarted_ == 0 ? BeginDocument(0) : 0;
  if (status == 0 && pagePending_ != 0) status = FlushPendingPage();
  if (status != 0) {
    DropMarker(command);
    return status;
  }
  return Put(held.ReleaseWithoutDelete());
}

// The command goes into the driver model, whose composite passes it through the page
// filters the document needs and then the printer. An error aborts the job along the
// same chain, so that the filters drop the pages they spooled (their files go with the
// last reference, once what came back is released), and flushes the job's fonts, whose
// spool files beside those pages no page will load again.
uint16_t GJobDriver::Put(GCommand* command) {
  if (command == nullptr) return 0;
  GCommandRef held(command);
  if (const uint16_t status = forwarder_.Release(*command)) return status;
  GPeripheral* model = GetModel();
  if (model == nullptr || GetPrinter() == nullptr) return kNoPrinter;
  GCommandRef result(model->PutCommand(command));
  const uint16_t status = FirstErrorCode(result.Get());
  if (status != 0) {
    const GCommandRef aborted(model->PutCommand(new GJobAbort(0)));
    jobState_ = kJobFailed;
    result = GCommandRef();
    FlushFontDatabase();
  }
  return status;
}

// The document start (with the job settings, when this makes them) is made before the
// document counts as started: the settings' PSItem600 says whether the document began
// before them, which tells the PostScript writer to leave the job's framing to the
// application, and a document this driver starts itself never did.
uint16_t GJobDriver::BeginDocument(int32_t mark) {
  if (documentStarted_ != 0) return kDocumentAlreadyStarted;
  MarkDocument(mark);
  GDocumentStart* start = CreateDocumentStart(documentName_, outputName_);
  documentStarted_ = 1;
  const uint16_t status = Put(start);
  if (status != 0) jobState_ = kJobFailed;
  return status;
}

uint16_t GJobDriver::FlushPendingPage() {
  if (pagePending_ == 0) return 0;
  pagePending_ = 0;
  return Put(CreatePageStart());
}

uint16_t GJobDriver::SendNoCommand() {
  if (scalingSupport_ == 0 || noCommandPage_ == pageCount_) return 0;
  noCommandPage_ = pageCount_;
  return Send(new GNoCommand(0));
}

uint16_t GJobDriver::ApplyLetterheadMedia() {
  if (letterheadBackPage_ == 0) return 0;
  letterheadBackPage_ = 0;
  const uint16_t status = Put(CreatePageStart());
  return status != 0 ? status : Put(CreatePageEnd());
}
