/*
 * Surrounds a job's page data with PJL lines. PutCommand executes the three job commands on this
 * object and hands others back; StartDocument and EndDocument let PJLJobHeader collect lines in a
 * PJLText and send them in a single WriteOut. The job name cleaned at the start is kept in
 * jobName_, so that the end-of-job line names the same job. Children see the document start and
 * end, but not the abort.
 */
#include "pipeline/pjl/GPJL.h"

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "model/values/TextConversion.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/pjl/PJLJobHeader.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/Services.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPJL>, GPJL::kClassId, "GPJL");

constexpr int32_t kStateIds[] = {GPeripheral::kGraphicStateId, GPeripheral::kPageStateId, GPeripheral::kJobStateId};

bool IsJobCommand(const GCommand* command) {
  const uint16_t classId = command->ClassId();
  return classId == GDocumentStart::kClassId || classId == GDocumentEnd::kClassId || classId == GJobAbort::kClassId;
}

// A document name that is not PJL-safe comes back empty, since it will stand inside a quoted PJL
// string.
std::string JobNameOf(const GDocumentStart& start) {
  OLCString narrow;
  WideToNarrow(start.DocumentName(), narrow);
  return PJLSafeOr(std::string_view(narrow.Data(), narrow.Length()));
}

}  // namespace

GPJL::GPJL() : mediaState_(new GState()) {
  AddJobStates(GetDefaultState());
  AddJobStates(GetCurrentState());
}

GPJL::GPJL(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes, const int32_t& id)
    : Persistable(name, defaultState, attributes, id, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies),
      mediaState_(new GState()) {
  AddJobStates(GetDefaultState());
  AddJobStates(GetCurrentState());
}

// The media state is copied deeply, so media added to the copy does not appear in the original.
GPJL::GPJL(const GPJL& other)
    : Persistable(other),
      mediaState_(other.mediaState_.DeepCopyTarget()),
      jobName_(other.jobName_),
      flush_(other.flush_) {}

void GPJL::AddJobStates(MPersistentObject* state) {
  if (state == nullptr) return;
  for (int32_t id : kStateIds) {
    if (state->FindById(id) == nullptr) state->Add(new GState(id));
  }
}

uint32_t GPJL::StoredSize() const {
  OLSaveTableScope table;
  return GPeripheralComposite::StoredSize() + model::kWordBytes + model::ReferenceSize(mediaState_.Target()) +
         model::TextStoredSize(jobName_);
}

template <class Medium>
void GPJL::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, mediaState_.Target());
  model::WriteField(medium, jobName_);
}

// Both values are read into locals and taken over only when both succeed, so a failed read leaves
// the old media and name in place. The flush flag is not stored.
template <class Medium>
void GPJL::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  GCountedPtr media;
  OLCString jobName;
  if (!model::RestoreHeldChild<GState>(medium, media, false) || !model::ReadField(medium, jobName)) return;
  mediaState_.Swap(media);
  jobName_ = jobName;
}

bool GPJL::PJLSwitchedOff() {
  MPersistentObject* jobState = FindState(kJobStateId);
  MPersistentObject* pjlSwitch = jobState == nullptr ? nullptr : jobState->FindById(attr::kFinishingItem579);
  return AttributeAccess::NumberOf(pjlSwitch) == 0;
}

// The reference keeps the command alive while it executes. A status other than 0 puts an error
// command in its place, and ReleaseWithoutDelete lets the caller have the result although the
// local reference ends here. With PJL switched off the children are not called either.
GCommand* GPJL::PutCommand(GCommand* command) {
  if (command == nullptr || !IsJobCommand(command) || PJLSwitchedOff()) return command;
  GCommandRef held(command);
  const uint16_t status = command->Execute(this);
  if (status != 0) held = new GErrorCommand(status, command, 0);
  return held.ReleaseWithoutDelete();
}

void GPJL::ChildChanged(GPeripheral*) {
  RebuildAttributeSet();
  ShareMergedStates();
  NotifyParents();
}

// Children are gathered before any is called, so the walk is over by the time a child handles the
// command. Their returned commands are dropped, so a child's error does not reach the caller.
void GPJL::PassToChildren(GCommand* command) {
  GCommandRef held(command);
  std::vector<GPeripheral*> children;
  ForEachConfigured([&children](GPeripheral& child) { children.push_back(&child); });
  for (GPeripheral* child : children) GCommandRef result(child->PutCommand(command));
}

uint16_t GPJL::WriteOut(const PJLText& text) {
  uint32_t written = 0;
  const uint16_t status =
      Channel()->WriteText(OLCString(text.Text().data(), static_cast<uint32_t>(text.Text().size())), written);
  // The status of the abort is ignored so that the caller learns of the write error.
  if (status != 0) (void)EndOwnedChannel(true);
  return status;
}

uint16_t GPJL::StartDocument(GDocumentStart* command) {
  if (pipeline::Services::SkipsFlush()) flush_ = 0;
  if (command == nullptr) return kChannelNotOpened;
  if (const uint16_t status = OpenJobChannel(command); status != 0) return status;
  const std::string jobName = JobNameOf(*command);
  jobName_ = OLCString(jobName.data(), static_cast<uint32_t>(jobName.size()));
  PJLJobContext job;
  job.jobState = FindState(kJobStateId);
  job.attributes = GetAttributes();
  job.documentStart = command;
  job.driver = command->GetDriver();
  job.configuration = job.driver == nullptr ? nullptr : job.driver->GetConfiguration();
  job.time = PJLLocalTime::Query();
  job.system = PJLSystemVersion::Query();
  PJLText text;
  PJLJobHeader header(job, text);
  header.WriteJobLines(jobName);
  // Media copies kept from an earlier job are dropped before the children see the new one.
  if (auto* media = dynamic_cast<GState*>(mediaState_.Target())) media->RemoveAll();
  header.WriteDeviceLines();
  PassToChildren(command);
  // The page-description device's name, which the printer put into the shared state.
  const MPersistentObject* language = AttributeAccess::Find<MPersistentObject>(GetCurrentState(), attr::kJobName);
  // This goes last: after ENTER LANGUAGE the printer stops reading PJL, and any line added later
  // would be taken as page data.
  header.WriteLanguageLines(AttributeAccess::TextOf(language).value_or(""));
  if (const uint16_t status = WriteOut(text); status != 0) return status;
  // A failed flush does not fail the job; its status is dropped.
  if (flush_ != 0) (void)Channel()->Flush();
  SetInDocument();
  return 0;
}

// Children finish first so that whatever they write comes before the end-of-job lines. The context
// holds only the two sources that WriteJobEnd reads.
uint16_t GPJL::EndDocument(GDocumentEnd* command) {
  SetIdle();
  PassToChildren(command);
  if (Channel() == nullptr) return kChannelNotOpened;
  PJLJobContext job;
  job.jobState = FindState(kJobStateId);
  job.attributes = GetAttributes();
  PJLText text;
  PJLJobHeader(job, text).WriteJobEnd(std::string(jobName_.Data(), jobName_.Length()));
  if (const uint16_t status = WriteOut(text); status != 0) return status;
  return EndOwnedChannel(false);
}

uint16_t GPJL::AbortJob(GJobAbort*) {
  SetIdle();
  (void)EndOwnedChannel(true);
  return 0;
}

uint16_t GPJL::SetMedia(GMedia* media) {
  if (media != nullptr && mediaState_.Target() != nullptr) mediaState_->Add(media->CreateCopy());
  return 0;
}

template class PersistablePart<GPJL, GPeripheralComposite>;
