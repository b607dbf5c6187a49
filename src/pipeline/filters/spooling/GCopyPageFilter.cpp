/*
 * Multiplies pages on the host in one of two ways: the whole document set after set, or each page
 * several times in a row. StartDocument picks the way, or disables the filter when neither
 * applies. Pages are spooled into a list and copies become further entries in it: repeats of a
 * page at once, further sets at the document end. Replay emits the entries from emitted_ on, so a
 * flush and the document end can share the work without emitting an entry twice.
 */
#include "pipeline/filters/spooling/GCopyPageFilter.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/values/GSelectionString.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/CopyCounts.h"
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

// The page's copy count, taken over from the printer when above 1.
std::optional<uint16_t> TakePageCopies(MPersistentObject* state) {
  // A missing count is kept apart from a count of 1: for nullopt LinkedCopiesOf falls back on the
  // document's count, for 1 it does not.
  const std::optional<int32_t> copies = pipeline::CopyCounts::TakeOfPage(state);
  if (!copies) return std::nullopt;
  return static_cast<uint16_t>(*copies);
}

// The entries a page takes beyond its first: none for a count of 0 or 1.
uint16_t RepeatsOf(uint16_t copies) { return copies > 1 ? copies - 1 : 0; }

}  // namespace

GCopyPageFilter::GCopyPageFilter(const int32_t& id) : ConcretePersistable(id, u"cpg", u".cft") {}

GCopyPageFilter::GCopyPageFilter(const GCopyPageFilter& other) : ConcretePersistable(other) {}

bool GCopyPageFilter::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other);
}

bool GCopyPageFilter::IsLowTemperatureMedia(const MPersistentObject* state, const MPersistentObject* configuration) {
  // The media code is the key into the configuration's map. A missing code, configuration, map or
  // entry answers false, which leaves page copies to the printer.
  const std::optional<int16_t> media = AttributeAccess::Value(state, attr::kTray1MediaCode);
  if (!media || configuration == nullptr) return false;
  auto* map = dynamic_cast<MAssociationList*>(const_cast<MPersistentObject*>(configuration)->FindById(attr::kTray1TempClassMap));
  if (map == nullptr) return false;
  const GValueAttribute key(*media, 0);
  const auto* temperatureClass = dynamic_cast<const GSelectionString*>(map->ValueOf(&key));
  return temperatureClass != nullptr && temperatureClass->Text() == OLCString(kLowTemperatureClass);
}

bool GCopyPageFilter::PrinterCollates(const MPersistentObject* configuration) {
  return AttributeAccess::Number(configuration, attr::kMopierInstalled).value_or(0) == 1;
}

uint16_t GCopyPageFilter::StartDocument(GDocumentStart* command) {
  MPersistentObject* state = command->GetState();
  if (state == nullptr) return 0;
  pipeline::JobDriver* driver = command->GetDriver();
  // Without a driver there is no configuration, and then neither way of copying can be chosen.
  const MPersistentObject* configuration = driver != nullptr ? driver->GetConfiguration() : nullptr;
  const std::optional<int32_t> copies = pipeline::CopyCounts::Requested(state);
  const std::optional<int32_t> jobCopies = pipeline::CopyCounts::OfJob(state);
  // Without a spool directory the printer is left the job's copies rather than the job
  // failing.
  const bool wholeSets = configuration != nullptr && jobCopies && *jobCopies > 1 &&
                         !pipeline::CopyCounts::SetsMadeOnHost(state) && !PrinterCollates(configuration) &&
                         pipeline::PageSpool::CanSpoolFor(driver);
  // Whole sets take precedence. Otherwise, with 3 copies requested and 1 for the job, the pages
  // are repeated here; with 3 and 3 the printer is already told the full number.
  const bool pageCopies = !wholeSets && IsLowTemperatureMedia(state, configuration) && copies && jobCopies &&
                          static_cast<uint16_t>(*copies) > 1 && *jobCopies != *copies;
  if (!wholeSets && !pageCopies) {
    Disable();
    return 0;
  }
  // Must come before the assignments below, since it clears the mode, the duplex flag and the copy
  // count.
  ResetOwnState();
  wholeSets_ = wholeSets;
  twoSided_ = AttributeAccess::Value(state, attr::kDuplex).value_or(0) != 0;
  copyCount_ = static_cast<uint16_t>(wholeSets ? *jobCopies : *copies);
  pipeline::CopyCounts::LeaveOneToPrinter(state, wholeSets);
  Enable();
  active_ = true;
  Spooler().StartDocument(command);
  return 0;
}

uint16_t GCopyPageFilter::LinkedCopiesOf(std::optional<uint16_t> pageCount) const {
  // For whole sets each page is linked once, because LinkFurtherSets repeats the entire list
  // later. A count of 0 still leaves the page its first entry, since RepeatsOf gives 0.
  return wholeSets_ ? 1 : pageCount.value_or(copyCount_);
}

void GCopyPageFilter::NotePageState(const MPersistentObject* state) {
  if (wholeSets_ && twoSided_ && state != nullptr) lastPageState_.Reset(state->DeepCopy());
}

uint16_t GCopyPageFilter::StartPage(GPageStart* command) {
  MPersistentObject* state = command->GetState();
  // The page's count is taken from its state in both modes, but copyCount_ is left alone for whole
  // sets, where it is the number of sets.
  if (const std::optional<uint16_t> copies = TakePageCopies(state); copies && *copies > 1 && !wholeSets_) {
    copyCount_ = *copies;
  }
  NotePageState(state);
  return BeginSpooledPage(command);
}

// Each copy beyond the first is an entry of its own that replays the recorded page.
uint16_t GCopyPageFilter::EndPage(GPageEnd* command) {
  // Taken before the page is finished, so that the page end is recorded with its count already
  // taken over. A count of 3 gives one linked page and two repeats.
  const uint16_t copies = LinkedCopiesOf(TakePageCopies(command->GetState()));
  GCommandRef page = FinishSpooledPage(command);
  if (!page) return kSpoolFailed;
  Spooler().Link(page);
  const uint16_t status = SaveFonts();
  if (status != 0) return status;
  LinkRepeats(page, RepeatsOf(copies));
  return 0;
}

// A repeat reads the page's file until a later filter writes it (PageSpool::Repeat): the
// files of a page's copies are made only when they come to differ.
void GCopyPageFilter::LinkRepeats(const GCommandRef& page, uint16_t repeats) {
  for (uint16_t repeat = 0; repeat < repeats; ++repeat) Spooler().Link(pipeline::PageSpool::Repeat(page));
}

void GCopyPageFilter::LinkFurtherSets() {
  if (!wholeSets_) return;
  // The blank is linked before the set is measured, so every set gets it: 3 sides become 4, and 3
  // copies make 12 entries.
  if (twoSided_ && Spooler().Pages().size() % 2 == 1) {
    Spooler().Link(pipeline::PageSpool::BlankPage(lastPageState_.Target()));
  }
  lastPageState_.Reset(nullptr);
  const size_t setSize = Spooler().Pages().size();
  for (uint16_t set = 1; set < copyCount_; ++set) {
    // Linking makes the list grow while it is being read, so the bound is the size taken
    // beforehand and the entry is held by a reference of its own.
    for (size_t entry = 0; entry < setSize; ++entry) LinkRepeats(GCommandRef(Spooler().Pages()[entry]), 1);
  }
}

void GCopyPageFilter::Replay() {
  const auto& pages = Spooler().Pages();
  Spooler().ReserveDocument(pages.size() - emitted_);
  for (; emitted_ < pages.size(); ++emitted_) Spooler().Emit(pages[emitted_]);
}

// Whole sets are emitted at the document end only: a set cut by a flush would not be one.
uint16_t GCopyPageFilter::FlushDocument(GCommand* command) {
  if (!Spooler().HasDocument()) return 0;
  // In whole-set mode the flush goes on without pages; they stay in the list for the document end.
  if (!wholeSets_) Replay();
  Spooler().AddToDocument(command);
  flushed_ = true;
  return 0;
}

uint16_t GCopyPageFilter::EndDocument(GDocumentEnd* command) {
  // The earlier composite went with the flush, so the rest of the document needs a new one.
  if (flushed_) Spooler().RenewDocument();
  if (Spooler().HasDocument()) {
    LinkFurtherSets();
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
// page is then linked once for each copy (once for whole sets).
uint16_t GCopyPageFilter::LinkUnpackedPage(const GCommandRef& page) {
  // Kept outside the block because it is needed after `commands` is gone: the page's changes are
  // finished with before it is linked and repeated.
  std::optional<uint16_t> endCount;
  {
    pipeline::PageCommands commands(page);
    if (commands.Start() != nullptr) {
      MPersistentObject* state = commands.Start()->GetState();
      const std::optional<uint16_t> own = TakePageCopies(state);
      if (own && *own > 1) {
        if (!wholeSets_) copyCount_ = *own;
        commands.StartChanged();
      }
      NotePageState(state);
    }
    if (commands.End() != nullptr) {
      endCount = TakePageCopies(commands.End()->GetState());
      if (endCount && *endCount > 1) commands.EndChanged();
    }
  }
  Spooler().Link(page);
  LinkRepeats(page, RepeatsOf(LinkedCopiesOf(endCount)));
  return 0;
}

uint16_t GCopyPageFilter::AbortJob(GJobAbort*) {
  ResetSpool();
  return 0;
}

void GCopyPageFilter::ResetOwnState() {
  active_ = false;
  wholeSets_ = false;
  twoSided_ = false;
  lastPageState_.Reset(nullptr);
  flushed_ = false;
  flushSeen_ = false;
  copyCount_ = 1;
  // Has to return to 0 with each new list: Replay subtracts it from the list's size, and the
  // unsigned result would wrap if it were larger.
  emitted_ = 0;
}

