/*
 * Holds back a document's pages while they are spooled one by one, then adds them to the output
 * document last to first when the document ends or is flushed. StartDocument decides whether the
 * filter takes part and resets the per-document state; StartPage compares each page's paper and
 * tray with the page before, and EndPage appends the page to the list. They share a page count
 * whose parity tells front from back, so inserted blank pages are counted too.
 */
#include "pipeline/filters/spooling/GReverseFilter.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/GConfiguration.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/StateValues.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GReverseFilter>, GReverseFilter::kClassId,
                                       "GReverseFilter");

constexpr const char* kLetterheadType = "Letterhead";

}  // namespace

using pipeline::PageMediaType;

GReverseFilter::GReverseFilter(const int32_t& id) : ConcretePersistable(id, u"rpg", u".rft") {}

GReverseFilter::GReverseFilter(const GReverseFilter& other) : ConcretePersistable(other) {}

bool GReverseFilter::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other);
}

// Without the configuration item, a page order of 1 means back to front; with it, a
// duplex document inverts the sense of the page order.
bool GReverseFilter::WantsReverse(const MPersistentObject* state) {
  const std::optional<int16_t> order = AttributeAccess::Value(state, attr::kPageOrder);
  if (!order) return false;
  // With the item on, a one-sided document is reversed for order 1 and a duplex one for order 0; a
  // missing duplex value counts as one-sided.
  if (AttributeAccess::Value(state, attr::kReverseOrderItem1116).value_or(0) == 0) return *order == 1;
  const int16_t duplex = AttributeAccess::Value(state, attr::kDuplex).value_or(0);
  return duplex != 0 ? *order == 0 : *order == 1;
}

uint16_t GReverseFilter::StartDocument(GDocumentStart* command) {
  const MPersistentObject* state = command->GetState();
  if (state == nullptr) return 0;
  if (!WantsReverse(state)) {
    Disable();
    return 0;
  }
  Enable();
  // The reset also clears the active flag, so the flag has to be set after it.
  ResetOwnState();
  active_ = true;
  pipeline::JobDriver* driver = command->GetDriver();
  const MPersistentObject* configuration = driver != nullptr ? driver->GetConfiguration() : nullptr;
  const bool unit = AttributeAccess::Value(configuration, attr::kDuplexUnit).value_or(0) != 0;
  // All four conditions must hold. A missing duplex unit or duplex value reads as 0 and rules the
  // blank pages out, while a missing straight paper path value reads as 0 and allows them.
  letterheadDuplex_ = unit && PageMediaType(state) == OLCString(kLetterheadType) &&
                      AttributeAccess::Value(state, attr::kDuplex).value_or(0) != 0 &&
                      AttributeAccess::Value(state, attr::kStraightPaperPath).value_or(0) == 0;
  Spooler().StartDocument(command);
  return 0;
}

// A page that falls on the back of a sheet (an odd count before it) and changes paper
// or tray gets a blank page before it, so that it starts a sheet of its own.
uint16_t GReverseFilter::StartPage(GPageStart* command) {
  MPersistentObject* state = command->GetState();
  // A deep copy keeps the blank pages independent of later changes to the first page's state.
  if (letterheadDuplex_ && pageCount_ == 0 && state != nullptr) firstPageState_.Reset(state->DeepCopy());
  // The count does not yet include this page: the second page sees 1 and is a back, the third sees
  // 2 and is a front.
  const bool onBack = pageCount_ % 2 == 1;
  const OLCString type = PageMediaType(state);
  if (!type.IsEmpty()) {
    if (onBack && letterheadDuplex_ && type != OLCString(kLetterheadType) && type != lastMediaType_) {
      insertBlank_ = true;
    }
    lastMediaType_ = type;
  }
  if (const std::optional<int16_t> bin = AttributeAccess::Value(state, attr::kInputBin)) {
    if (onBack && letterheadDuplex_ && *bin != lastInputBin_) insertBlank_ = true;
    lastInputBin_ = *bin;
  }
  ++pageCount_;
  return BeginSpooledPage(command);
}

uint16_t GReverseFilter::EndPage(GPageEnd* command) {
  GCommandRef page = FinishSpooledPage(command);
  if (!page) return kSpoolFailed;
  // The blank page fills the back of the previous sheet, so it must be linked before the page.
  // With letterhead first and plain paper second, the list becomes page 1, blank, page 2 and the
  // count 3, which makes the next page a back again.
  if (insertBlank_) {
    Spooler().Link(pipeline::PageSpool::BlankPage(firstPageState_.Target()));
    ++pageCount_;
    insertBlank_ = false;
  }
  Spooler().Link(page);
  return SaveFonts();
}

uint16_t GReverseFilter::EndDocument(GDocumentEnd* command) { return Emit(command); }

uint16_t GReverseFilter::FlushDocument(GCommand* command) { return Emit(command); }

uint16_t GReverseFilter::Emit(GCommand* end) {
  insertBlank_ = false;
  if (!Spooler().HasDocument()) return 0;
  // An odd count means the last sheet has no back. The blank page goes to the end of the list and
  // therefore leaves first: after three entries it is the fourth, and the output runs 4, 3, 2, 1.
  if (letterheadDuplex_ && !firstPageState_.IsEmpty() && pageCount_ % 2 == 1) {
    MPersistentObject* state = firstPageState_.Target();
    if (AttributeAccess::Value(state, attr::kInputBin).value_or(lastInputBin_) != lastInputBin_) {
      AttributeAccess::SetOrAddValue(state, attr::kInputBin, lastInputBin_);
    }
    GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
    // The blank page shares a sheet with the last page, so it takes that page's paper; an unknown
    // last type leaves the letterhead in place.
    if (media != nullptr && media->MediaType() == OLCString(kLetterheadType) &&
        media->MediaType() != lastMediaType_ && !lastMediaType_.IsEmpty()) {
      media->SetMediaType(lastMediaType_);
    }
    Spooler().Link(pipeline::PageSpool::BlankPage(state));
    ++pageCount_;
  }
  firstPageState_.Reset(nullptr);
  const auto& pages = Spooler().Pages();
  Spooler().ReserveDocument(pages.size());
  for (auto page = pages.rbegin(); page != pages.rend(); ++page) Spooler().Emit(*page);
  Spooler().AddToDocument(end);
  // This empties the list that the loop above walks, so it must come after it; the output document
  // keeps its own references.
  Spooler().EndDocument();
  active_ = false;
  return 0;
}

// The first page of a letterhead duplex document lends its state to the blank pages, as
// a spooled first page does.
uint16_t GReverseFilter::LinkUnpackedPage(const GCommandRef& page) {
  if (letterheadDuplex_ && pageCount_ == 0) {
    const pipeline::PageCommands commands(page);
    const MPersistentObject* state = commands.Start() != nullptr ? commands.Start()->GetState() : nullptr;
    if (state != nullptr) firstPageState_.Reset(state->DeepCopy());
  }
  Spooler().Link(page);
  ++pageCount_;
  return 0;
}

uint16_t GReverseFilter::AbortJob(GJobAbort*) {
  ResetSpool();
  return 0;
}

// Leaves the filter inactive, so it reports no page flags and accepts unpacked documents until
// StartDocument activates it.
void GReverseFilter::ResetOwnState() {
  pageCount_ = 0;
  letterheadDuplex_ = false;
  firstPageState_.Reset(nullptr);
  lastInputBin_ = 0;
  insertBlank_ = false;
  lastMediaType_ = OLCString();
  active_ = false;
}

