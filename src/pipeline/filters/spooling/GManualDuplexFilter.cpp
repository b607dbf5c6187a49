/*
 * Prints a two-sided document in two passes, one parity of pages in each, for sheets that are put
 * back by hand in between. StartDocument decides whether this is needed. The first page fixes the
 * order of both passes, and each page's tray and orientation are set before it is recorded.
 * EmitFirstPass runs at a flush, or at the document end when none came; EndDocument then emits the
 * other parity. pageCount_, countAtFlush_ and passTray_ tie the steps together, so the order in
 * which they change matters.
 */
#include "pipeline/filters/spooling/GManualDuplexFilter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GBin.h"
#include "model/media/GMedia.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/StateValues.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"

using pipeline::PageCommands;

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GManualDuplexFilter>,
                                       GManualDuplexFilter::kClassId, "GManualDuplexFilter");

constexpr int32_t kInputDevice = 0;
constexpr int32_t kOutputDevice = 1;
constexpr int32_t kModeFromDelivery = 3;
constexpr int16_t kShortEdge = 1;
constexpr int16_t kFirstCustomMediaCode = 0x4000;
// A first-pass page fed from this tray is fed from the alternative tray when there is
// one, else from the fallback.
constexpr int16_t kManualFeedTray = 18;
constexpr int16_t kAlternativeTray = 6;
constexpr int16_t kFallbackTray = 19;

// Calls visit(item) for every tray or bin of the pool's installed devices of the type.
template <class Item, class Visit>
void ForEachInstalled(MPersistentObject* configuration, int32_t deviceType, Visit visit) {
  MPersistentObject* pool = configuration != nullptr ? configuration->FindById(attr::kBinPool) : nullptr;
  if (pool == nullptr) return;
  std::unique_ptr<MCountedPtrIterator> devices(pool->NewIterator());
  while (devices->Advance()) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(devices->Current());
    if (device == nullptr || device->IsInstalled() == 0 || device->DeviceType() != deviceType) continue;
    std::unique_ptr<MCountedPtrIterator> items(device->NewIterator());
    while (items->Advance()) {
      if (auto* item = dynamic_cast<Item*>(items->Current())) visit(*item);
    }
  }
}

bool HasInputTray(MPersistentObject* configuration, int16_t number) {
  bool found = false;
  ForEachInstalled<GTray>(configuration, kInputDevice, [&](GTray& tray) { found = found || tray.TrayNumber() == number; });
  return found;
}

int16_t TurnedHalfway(int16_t orientation) {
  // Turning twice gives the first value back (0 to 180 to 0), which TurnFirstPageBack relies on.
  // Other values stay unchanged.
  switch (orientation) {
    case 0: return 180;
    case 90: return 270;
    case 180: return 0;
    case 270: return 90;
    default: return orientation;
  }
}

bool IsOddOrder(int32_t order) { return order == GManualDuplexFilter::kOddAscending || order == GManualDuplexFilter::kOddDescending; }

}  // namespace

GManualDuplexFilter::GManualDuplexFilter(int16_t reinsertionTray, const int32_t& id)
    : Persistable(id, u"dpg", u".dft"), reinsertionTray_(reinsertionTray) {}

GManualDuplexFilter::GManualDuplexFilter(const GManualDuplexFilter& other)
    : Persistable(other), reinsertionTray_(other.reinsertionTray_) {}

uint32_t GManualDuplexFilter::StoredSize() const {
  // Must agree with what SaveOwnPart writes: the version word and one 16-bit tray number.
  return GPeripheral::StoredSize() + model::kWordBytes + sizeof(int16_t);
}

template <class Medium>
void GManualDuplexFilter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, reinsertionTray_);
}

template <class Medium>
void GManualDuplexFilter::RestoreOwnPart(Medium& medium) {
  // Read into a local first, so a version or field that cannot be read leaves the member as it
  // was.
  int16_t tray = 0;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, tray)) reinsertionTray_ = tray;
}

bool GManualDuplexFilter::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == nullptr || other->ClassId() != ClassId() || !GPeripheral::IsEquivalentTo(other)) return false;
  return static_cast<const GManualDuplexFilter*>(other)->reinsertionTray_ == reinsertionTray_;
}

bool GManualDuplexFilter::Decide(MPersistentObject* state, pipeline::JobDriver* driver) {
  MPersistentObject* configuration = driver != nullptr ? driver->GetConfiguration() : nullptr;
  mode_ = AttributeAccess::Number(configuration, attr::kManualDuplex).value_or(0);
  const int32_t unit = AttributeAccess::Number(configuration, attr::kDuplexUnitInstalled).value_or(1);
  const GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
  const int16_t mediaCode = media != nullptr ? media->MediaCode() : 0;
  const OLCString type = media != nullptr ? media->MediaType() : OLCString();
  const bool typeOk = type != OLCString("Transparency") && type != OLCString("Labels");
  const bool notDuplexable = (driver != nullptr && !driver->IsDuplexableMedia(type)) ||
                             AttributeAccess::Value(state, attr::kStraightPaperPath).value_or(0) != 0;
  MPersistentObject* duplexMedia = configuration != nullptr ? configuration->FindById(attr::kDuplexMediaList) : nullptr;
  bool switchOn = false;
  if (mode_ != 0 && unit != 0) {
    switchOn = notDuplexable;
    if (!notDuplexable) {
      std::unique_ptr<MCountedPtrIterator> codes(duplexMedia != nullptr ? duplexMedia->NewIterator() : nullptr);
      while (codes != nullptr && codes->Advance()) {
        // Each code that does not match turns the switch on, a match turns it off and ends the
        // search. With the list 1, 9 a medium of code 9 ends up off and one of code 5 stays on. An
        // empty or missing list leaves it off.
        if (AttributeAccess::NumberOf(codes->Current()) != std::optional<int32_t>(mediaCode)) {
          if (typeOk) switchOn = true;
          continue;
        }
        if (typeOk) switchOn = false;
        break;
      }
      // For custom codes the driver's answer on the size replaces what the list gave. The cast
      // makes codes with the sign bit set count as custom too.
      if (static_cast<uint16_t>(mediaCode) >= kFirstCustomMediaCode) {
        switchOn = driver != nullptr && !driver->IsDuplexableSize(mediaCode, state);
      }
    }
    // The printer's own duplexing is turned off, either because the two passes replace it or
    // because the media type is not to be duplexed.
    if (switchOn || !typeOk) {
      AttributeAccess::SetOrAddValue(state, attr::kDuplex, 0);
      pipeline::CopyCounts::MarkSetsMadeOnHost(state);
    }
  } else if (mode_ != 0) {
    switchOn = typeOk;
  } else if (unit != 1 || (duplexMedia != nullptr && notDuplexable)) {
    // Manual duplex is off and the printer cannot turn this document over, so it is printed
    // one-sided.
    AttributeAccess::SetOrAddValue(state, attr::kDuplex, 0);
  }
  return switchOn;
}

uint16_t GManualDuplexFilter::StartDocument(GDocumentStart* command) {
  MPersistentObject* state = command->GetState();
  if (state == nullptr) return 0;
  mode_ = 0;
  // Read before Decide, which may set the state's value to 0; AdjustPage still needs the binding
  // edge. A one-sided document skips Decide, so its state stays untouched.
  duplex_ = AttributeAccess::Value(state, attr::kDuplex).value_or(0);
  if (duplex_ == 0 || !Decide(state, command->GetDriver())) {
    Disable();
    return 0;
  }
  // mode_ and duplex_ are not among the fields this clears, so the decision above survives it.
  ResetOwnState();
  Enable();
  active_ = true;
  outputBin_ = AttributeAccess::Value(state, attr::kOutputBin).value_or(0);
  Spooler().StartDocument(command);
  // Every pass is emitted at least once, whatever the copy count says.
  copies_ = std::max<int32_t>(1, pipeline::CopyCounts::OfJob(state).value_or(1));
  // GCopyPageFilter makes no whole sets of a document marked like this, so the copies are not
  // multiplied again.
  pipeline::CopyCounts::MarkSetsMadeOnHost(state);
  return 0;
}

// Which parity each pass takes and in which direction, from whether the reinsertion tray
// exists and how the output bin delivers the sheets (face down 1, face up 2, unknown 0):
// the bin's delivery value is the one after its capacity and level (its third).
void GManualDuplexFilter::ComputePassOrders() {
  MPersistentObject* configuration = Spooler().Driver() != nullptr ? Spooler().Driver()->GetConfiguration() : nullptr;
  bool trayFound = false;
  ForEachInstalled<GTray>(configuration, kInputDevice, [&](GTray& tray) {
    // The walk cannot be stopped from here, so the flag keeps a second tray of the same number
    // from replacing the capacity.
    if (trayFound || tray.TrayNumber() != passTray_) return;
    trayFound = true;
    reinsertionCapacity_ = tray.Capacity();
  });
  int32_t delivery = 0;
  ForEachInstalled<GBin>(configuration, kOutputDevice, [&](GBin& bin) {
    if (delivery == 0 && bin.BinNumber() == outputBin_) delivery = bin.ThirdValue() == 1 ? 1 : 2;
  });
  // Here the mode takes the delivery's value, so the comparison below holds and the odd pages go
  // into the end pass.
  if (mode_ == kModeFromDelivery) mode_ = delivery;
  endOrder_ = mode_ == delivery ? (delivery == 1 ? kOddDescending : kOddAscending)
                                : (delivery == 1 ? kEvenAscending : kEvenDescending);
  // Bit 1 of an order is its parity, as AdjustPage reads it, so both forms give the first pass the
  // other pages. XOR 2 keeps the direction and XOR 3 reverses it: with the tray found and delivery
  // 1 both passes run the same way.
  flushOrder_ = (trayFound ? 1 : 0) == delivery ? endOrder_ ^ 2 : endOrder_ ^ 3;
}

void GManualDuplexFilter::AdjustPage(MPersistentObject* state) {
  const int16_t tray = AttributeAccess::Value(state, attr::kInputBin).value_or(0);
  // pageCount_ counts the pages before this one, so 2 is the third page, the first on the second
  // sheet. Its tray becomes the body's tray, and its state serves a closing blank.
  if (pageCount_ == 2) {
    bodyTray_ = tray;
    if (state != nullptr) savedPageState_.Reset(state->DeepCopy());
  }
  if (pageCount_ == 0) {
    if (state != nullptr) savedPageState_.Reset(state->DeepCopy());
    firstPageTray_ = bodyTray_ = tray;
    // passTray_ has to be set before ComputePassOrders, which looks up the tray of that number.
    savedReinsertionTray_ = passTray_ = reinsertionTray_ != 0 ? reinsertionTray_ : firstPageTray_;
    ComputePassOrders();
  }
  // Page 1 is compared as 0 and page 2 as 1. End-pass pages are fed from passTray_ and not turned;
  // the first page to arrive after a flush, when pageCount_ still equals countAtFlush_, keeps its
  // own tray.
  const bool endPass = static_cast<uint32_t>(endOrder_ >> 1) == pageCount_ % 2;
  if (countAtFlush_ == 1 || endPass) {
    if (countAtFlush_ == 0 || countAtFlush_ != pageCount_)
      AttributeAccess::SetOrAddValue(state, attr::kInputBin, passTray_);
    return;
  }
  if (tray == kManualFeedTray) {
    MPersistentObject* configuration = Spooler().Driver() != nullptr ? Spooler().Driver()->GetConfiguration() : nullptr;
    AttributeAccess::SetOrAddValue(state, attr::kInputBin,
                                   HasInputTray(configuration, kAlternativeTray) ? kAlternativeTray : kFallbackTray);
  }
  // Only first-pass pages are turned, so that front and back stand head to foot as the binding
  // needs; short-edge binding needs no turn.
  if (duplex_ != kShortEdge) {
    if (const std::optional<int16_t> orientation = AttributeAccess::Value(state, attr::kOrientation)) {
      AttributeAccess::SetOrAddValue(state, attr::kOrientation, TurnedHalfway(*orientation));
      if (pageCount_ == 0) firstPageTurned_ = true;
    }
  }
}

// A one-page document has no back to bind to: a page turned for the binding is turned
// back upright.
void GManualDuplexFilter::TurnFirstPageBack() {
  if (!firstPageTurned_) return;
  PageCommands commands(Spooler().Pages()[0]);
  MPersistentObject* state = commands.Start() != nullptr ? commands.Start()->GetState() : nullptr;
  if (const std::optional<int16_t> orientation = AttributeAccess::Value(state, attr::kOrientation)) {
    AttributeAccess::SetOrAddValue(state, attr::kOrientation, TurnedHalfway(*orientation));
    commands.StartChanged();
  }
  // Cleared so that a further call would not turn the page upside down again.
  firstPageTurned_ = false;
}

uint16_t GManualDuplexFilter::StartPage(GPageStart* command) {
  // Comes before the recording starts, so that the page start is spooled with its final tray and
  // orientation.
  AdjustPage(command->GetState());
  return BeginSpooledPage(command);
}

uint16_t GManualDuplexFilter::EndPage(GPageEnd* command) {
  GCommandRef page = FinishSpooledPage(command);
  if (!page) return kSpoolFailed;
  Spooler().Link(page);
  // Counted after linking, so a failed page does not shift the parity of those that follow.
  ++pageCount_;
  return SaveFonts();
}

// One entry per sheet side of the pass: `index` counts pages from 1. Every copy after
// the first replays its page from a copy of its own.
void GManualDuplexFilter::EmitEntry(const GCommandRef& page, int32_t order, uint32_t index, bool firstCopy) {
  if (order == flushOrder_) {
    // This is the sheet emitted first: pages 1 and 2 going up, or pages 8 and 7 of an 8-page
    // document going down.
    const bool firstSheet = order == kOddAscending || order == kEvenAscending
                                ? index <= 2
                                : index == countAtFlush_ || countAtFlush_ - index == 1;
    passTray_ = firstSheet ? firstPageTray_ : bodyTray_;
  }
  const bool feedsFromReinsertion = reinsertionCapacity_ == 1 && order == endOrder_;
  // The second case is the one-page document: AdjustPage may have given its page the reinsertion
  // tray, and here it gets the first page's tray back.
  if (feedsFromReinsertion || (countAtFlush_ == 1 && !secondPass_ && page->IsDerivedFrom(GCommandCompositeOnDisk::kClassId))) {
    // With a capacity of 1 the tray serves one sheet. For even pages going up, page 2 keeps it,
    // while 4 and 6 switch to the first page's tray, which then stays in passTray_.
    if (feedsFromReinsertion && index != (IsOddOrder(order) ? 1u : 2u)) passTray_ = firstPageTray_;
    PageCommands commands(page);
    if (commands.Start() != nullptr) {
      AttributeAccess::SetOrAddValue(commands.Start()->GetState(), attr::kInputBin, passTray_);
      commands.StartChanged();
    }
  }
  Spooler().Emit(firstCopy ? page : Spooler().Repeat(page));
}

// The entries of one parity, forward or backward; a list shorter than the page count
// gives what it has.
void GManualDuplexFilter::EmitPass(int32_t order) {
  const auto& pages = Spooler().Pages();
  const auto n = static_cast<uint32_t>(pages.size());
  std::vector<uint32_t> indices;
  switch (order) {
    case kOddAscending:
    case kEvenAscending:
      for (uint32_t i = order == kOddAscending ? 1 : 2; i <= n; i += 2) indices.push_back(i);
      break;
    default:
      // For 5 pages the odd start is 4 | 1 = 5 and the even start is 4; for 6 pages they are 5 and
      // 6. The arithmetic is unsigned: after page 1 the index wraps to a huge number, and `i <= n`
      // ends the loop. The same test stops an empty list, whose odd start wraps as well.
      for (uint32_t i = order == kOddDescending ? ((n - 1) | 1) : (n & ~1u); i >= (order == kOddDescending ? 1u : 2u) && i <= n; i -= 2) {
        indices.push_back(i);
      }
      break;
  }
  // The pass is repeated as a whole (1, 3, 5, 1, 3, 5), in both passes alike, so that fronts and
  // backs stay matched.
  for (int32_t copy = 0; copy < copies_; ++copy) {
    for (const uint32_t index : indices) EmitEntry(pages[index - 1], order, index, copy == 0);
  }
}

// A one-page document prints its page once, in the first pass; the second is empty.
void GManualDuplexFilter::EmitFirstPass(GCommand* flush) {
  // Five pages get a blank sixth, so that both passes have three entries.
  if (pageCount_ % 2 == 1 && pageCount_ != 1) {
    Spooler().Link(pipeline::PageSpool::BlankPage(savedPageState_.Target()));
    ++pageCount_;
  }
  savedPageState_.Reset(nullptr);
  if (pageCount_ == 1) {
    MPersistentObject* configuration = Spooler().Driver() != nullptr ? Spooler().Driver()->GetConfiguration() : nullptr;
    if (configuration != nullptr) AttributeAccess::SetOrAddValue(configuration, attr::kManualDuplexActive, 0);
  }
  // Must be set before anything is emitted, because EmitEntry reads it to find the first sheet and
  // the one-page case.
  countAtFlush_ = pageCount_;
  if (pageCount_ == 1) {
    TurnFirstPageBack();
    for (int32_t copy = 0; copy < copies_; ++copy) {
      // Emitted directly, because EmitPass would find no page at all if the first pass takes the
      // even ones.
      EmitEntry(Spooler().Pages()[0], flushOrder_, 1, copy == 0);
    }
  } else {
    EmitPass(flushOrder_);
  }
  // EmitEntry has changed passTray_ sheet by sheet; the second pass starts from the reinsertion
  // tray again.
  passTray_ = savedReinsertionTray_;
  if (pageCount_ != 1 && flush != nullptr) Spooler().AddToDocument(flush);
  flushed_ = true;
}

uint16_t GManualDuplexFilter::FlushDocument(GCommand* command) {
  if (Spooler().HasDocument() && !flushed_) EmitFirstPass(command);
  return 0;
}

uint16_t GManualDuplexFilter::EndDocument(GDocumentEnd* command) {
  if (!flushed_) {
    // Without a flush both passes go into the same document composite; after one, the second pass
    // gets a composite of its own.
    EmitFirstPass(nullptr);
  } else {
    Spooler().RenewDocument();
  }
  secondPass_ = true;
  if (countAtFlush_ != 1) EmitPass(endOrder_);
  if (reinsertionTray_ == 0) {
    if (MPersistentObject* state = command->GetState()) {
      AttributeAccess::SetOrAddValue(state, attr::kPanelMessageIsOperator, 1);
      state->Add(new GStringAttribute("test", attr::kPanelMessage));
    }
  }
  Spooler().AddToDocument(command);
  Spooler().EndDocument();
  active_ = false;
  return 0;
}

// The page is set up for its pass as a spooled one is, and its page start written back.
uint16_t GManualDuplexFilter::LinkUnpackedPage(const GCommandRef& page) {
  {
    // The block ends the access to the page's commands before the page is linked. A page without a
    // page start is linked and counted unadjusted.
    PageCommands commands(page);
    if (commands.Start() != nullptr) {
      AdjustPage(commands.Start()->GetState());
      commands.StartChanged();
    }
  }
  Spooler().Link(page);
  ++pageCount_;
  return 0;
}

uint16_t GManualDuplexFilter::AbortJob(GJobAbort*) {
  ResetSpool();
  return 0;
}

void GManualDuplexFilter::ResetOwnState() {
  bodyTray_ = 0;
  savedPageState_.Reset(nullptr);
  pageCount_ = 0;
  countAtFlush_ = 0;
  flushed_ = false;
  passTray_ = 0;
  savedReinsertionTray_ = 0;
  flushOrder_ = endOrder_ = 0;
  active_ = false;
  // -1 stands for a tray that was not found, so it cannot be taken for one of capacity 1.
  reinsertionCapacity_ = -1;
  firstPageTray_ = 0;
  firstPageTurned_ = false;
  secondPass_ = false;
  copies_ = 1;
}

// SaveOwnPart and RestoreOwnPart are templates with their bodies in this file, so the base is
// instantiated here, where they are in view.
template class PersistablePart<GManualDuplexFilter, pipeline::SpoolingFilter>;
