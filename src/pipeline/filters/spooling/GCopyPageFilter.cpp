#include "pipeline/filters/spooling/GCopyPageFilter.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/values/GSelectionString.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/StateValues.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCopyPageFilter>, GCopyPageFilter::kClassId,
                                       "GCopyPageFilter");

constexpr const char* kLowTemperatureClass = "LOW";

// A copy count above 1 that the state carries as PageCopies; the attribute is set to 1,
// as the printer is to make one copy of the page.
std::optional<uint16_t> TakePageCopies(MPersistentObject* state) {
  const std::optional<int16_t> copies = pipeline::ValueOf(state, attr::kPageCopies);
  if (!copies) return std::nullopt;
  const auto count = static_cast<uint16_t>(*copies);
  if (count > 1) pipeline::SetValue(state, attr::kPageCopies, 1);
  return count;
}

}  // namespace

GCopyPageFilter::GCopyPageFilter(const int32_t& id) : ConcretePersistable(id, u"cpg", u".cft") {}

GCopyPageFilter::GCopyPageFilter(const GCopyPageFilter& other) : ConcretePersistable(other) {}

bool GCopyPageFilter::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other);
}

bool GCopyPageFilter::IsLowTemperatureMedia(const MPersistentObject* state, const MPersistentObject* configuration) {
  const std::optional<int16_t> media = pipeline::ValueOf(state, attr::kTray1MediaCode);
  if (!media || configuration == nullptr) return false;
  auto* map = dynamic_cast<MAssociationList*>(const_cast<MPersistentObject*>(configuration)->FindById(attr::kTray1TempClassMap));
  if (map == nullptr) return false;
  const GValueAttribute key(*media, 0);
  const auto* temperatureClass = dynamic_cast<const GSelectionString*>(map->ValueOf(&key));
  return temperatureClass != nullptr && temperatureClass->Text() == OLCString(kLowTemperatureClass);
}

uint16_t GCopyPageFilter::StartDocument(GDocumentStart* command) {
  MPersistentObject* state = command->GetState();
  if (state == nullptr) return 0;
  pipeline::JobDriver* driver = command->GetDriver();
  const std::optional<int16_t> copies = pipeline::ValueOf(state, attr::kCopies);
  const std::optional<int16_t> jobCopies = pipeline::ValueOf(state, attr::kJobCopies);
  const bool switchOn = IsLowTemperatureMedia(state, driver != nullptr ? driver->GetConfiguration() : nullptr) &&
                        copies && jobCopies && static_cast<uint16_t>(*copies) > 1 && *jobCopies != *copies;
  if (!switchOn) {
    Disable();
    return 0;
  }
  ResetOwnState();
  copyCount_ = static_cast<uint16_t>(*copies);
  pipeline::SetValue(state, attr::kCopies, 1);
  if (pipeline::ValueOf(state, attr::kPageCopies)) pipeline::SetValue(state, attr::kPageCopies, 1);
  Enable();
  active_ = true;
  Spooler().StartDocument(command);
  return 0;
}

uint16_t GCopyPageFilter::StartPage(GPageStart* command) {
  if (const std::optional<uint16_t> copies = TakePageCopies(command->GetState()); copies && *copies > 1) {
    copyCount_ = *copies;
  }
  return BeginSpooledPage(command);
}

// Each copy beyond the first is an entry of its own that replays the recorded page.
uint16_t GCopyPageFilter::EndPage(GPageEnd* command) {
  const uint16_t copies = TakePageCopies(command->GetState()).value_or(copyCount_);
  GCommandRef page = FinishSpooledPage(command);
  if (!page) return kSpoolFailed;
  Spooler().Link(page);
  const uint16_t status = SaveFonts();
  for (uint16_t copy = 1; status == 0 && copy < copies; ++copy) {
    GCommandRef repeat = Spooler().Repeat(page);
    if (!repeat) {
      ResetSpool();
      return kSpoolFailed;
    }
    Spooler().Link(repeat);
  }
  return status;
}

void GCopyPageFilter::Replay() {
  const auto& pages = Spooler().Pages();
  for (; emitted_ < pages.size(); ++emitted_) Spooler().Emit(pages[emitted_]);
}

uint16_t GCopyPageFilter::FlushDocument(GCommand* command) {
  if (!Spooler().HasDocument()) return 0;
  Replay();
  Spooler().AddToDocument(command);
  flushed_ = true;
  return 0;
}

uint16_t GCopyPageFilter::EndDocument(GDocumentEnd* command) {
  if (flushed_) Spooler().RenewDocument();
  if (Spooler().HasDocument()) {
    Replay();
    Spooler().AddToDocument(command);
    Spooler().EndDocument();
    active_ = false;
  }
  flushed_ = false;
  flushSeen_ = false;
  emitted_ = 0;
  copyCount_ = 1;
  return 0;
}

// The page's copy counts are taken as a spooled page's are (and written back as 1); the
// page is then linked once for each copy.
bool GCopyPageFilter::LinkUnpackedPage(const GCommandRef& page) {
  uint16_t copies = copyCount_;
  {
    pipeline::PageCommands commands(page);
    if (commands.Start() != nullptr) {
      const std::optional<uint16_t> own = TakePageCopies(commands.Start()->GetState());
      if (own && *own > 1) {
        copyCount_ = *own;
        commands.StartChanged();
      }
    }
    copies = copyCount_;
    if (commands.End() != nullptr) {
      const std::optional<uint16_t> own = TakePageCopies(commands.End()->GetState());
      if (own) copies = *own;
      if (own && *own > 1) commands.EndChanged();
    }
  }
  Spooler().Link(page);
  for (uint16_t copy = 1; copy < copies; ++copy) {
    GCommandRef repeat = Spooler().Repeat(page);
    if (!repeat) {
      ResetSpool();
      return false;
    }
    Spooler().Link(repeat);
  }
  return true;
}

uint16_t GCopyPageFilter::AbortJob(GJobAbort*) {
  ResetSpool();
  return 0;
}

void GCopyPageFilter::ResetOwnState() {
  active_ = false;
  flushed_ = false;
  flushSeen_ = false;
  copyCount_ = 1;
  emitted_ = 0;
}

