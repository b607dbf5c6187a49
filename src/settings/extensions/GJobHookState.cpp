/*
 * Drives the hook library through one document. BeginJob collects the names and settings, builds
 * the job record and keeps the library only when it accepts the job, so a non-null library_ means
 * that a job was opened. EndPage and Finish test just that pointer. EndJob and AbortJob share
 * Finish and differ only in the flag they pass.
 */
#include "settings/extensions/GJobHookState.h"

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GPeripheral.h"
#include "settings/extensions/GJobHookLibrary.h"

namespace {

constexpr uint32_t kRecordKind = 4;
constexpr const char16_t* kApplication = u"Application";

// Writes the low byte first whatever the byte order of the host: 0x0102 is stored as 02 01.
void PutU16(GJobHookState::JobRecord& record, size_t at, uint16_t value) {
  record[at] = static_cast<uint8_t>(value);
  record[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(GJobHookState::JobRecord& record, size_t at, uint32_t value) {
  PutU16(record, at, static_cast<uint16_t>(value));
  PutU16(record, at + 2, static_cast<uint16_t>(value >> 16));
}

int16_t CopiesOf(MPersistentObject* settings) {
  MPersistentObject* options = settings == nullptr ? nullptr : settings->FindById(attr::kDocumentOptions);
  return AttributeAccess::Value(options, attr::kCopies).value_or(GJobHookState::kDefaultCopies);
}

}  // namespace

GJobHookState::GJobHookState() = default;

GJobHookState::~GJobHookState() = default;

GJobHookState::JobRecord GJobHookState::MakeJobRecord(MPersistentObject* settings, MPersistentObject* model) {
  // Zero-initialised, so the bytes not written below stay 0: bytes 0 to 3 and 14 to 27. The kind
  // fills bytes 4 to 7, and three 16-bit values follow at 8, 10 and 12.
  JobRecord record{};
  PutU32(record, 4, kRecordKind);
  PutU16(record, 8, kDriverMajorVersion);
  PutU16(record, 10, static_cast<uint16_t>(CopiesOf(settings)));
  PutU16(record, 12,
         static_cast<uint16_t>(AttributeAccess::Value(model, attr::kJobHookFlag).value_or(kDefaultHookFlag)));
  return record;
}

void GJobHookState::BeginJob(GDriver& driver, MPersistentObject* settings, const DOCINFOW* document) {
  // Destroying an earlier library frees its module before a new one is loaded, and it leaves
  // library_ null if this job is refused.
  library_.reset();
  auto library = std::make_unique<GJobHookLibrary>(OLWString(kLibraryName));
  const OLWString documentName = document != nullptr && document->lpszDocName != nullptr
                                     ? OLWString(document->lpszDocName)
                                     : OLWString();
  const OLWString output = document != nullptr && document->lpszOutput != nullptr ? OLWString(document->lpszOutput)
                                                                                 : driver.GetPortName();
  const OLWString printer = driver.GetPrinterName();
  // The library is given the output name's address as both values.
  const auto outputAddress = reinterpret_cast<uintptr_t>(output.Data());
  // The record is kept in a member, so the buffer whose address the library receives still exists
  // after this call returns.
  record_ = MakeJobRecord(settings, driver.GetModel());
  if (library->BeginJob(kApplication, documentName.Data(), printer.Data(), &outputAddress, &outputAddress,
                        record_.data()) != 0) {
    library_ = std::move(library);
  }
}

void GJobHookState::EndPage() {
  if (library_ != nullptr) (void)library_->EndPage();
}

void GJobHookState::EndJob() { Finish(0); }

void GJobHookState::AbortJob() { Finish(1); }

void GJobHookState::Finish(int32_t aborted) {
  if (library_ == nullptr) return;
  (void)library_->EndJob(aborted);
  // With the pointer cleared, a second end or an abort after the end does nothing.
  library_.reset();
}
