/*
 * Holds back a document's pages until its end or a flush, then lays them all out as a booklet in
 * one go. StartDocument decides whether the document is taken and keeps a copy of its prepared
 * state, from which GetPageScale later answers. StartPage and EndPage fill the spooler's page
 * list; Emit pads it, orders it and hands the result to a private n-up filter. That filter is made
 * on first use and dropped after each emission, so the next document gets its own.
 */
#include "pipeline/filters/spooling/GBookletFilter.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/core/MCountedRef.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/filters/geometry/GNupFilter.h"
#include "pipeline/filters/spooling/BookletOrder.h"
#include "pipeline/filters/spooling/StateValues.h"
#include "pipeline/graphics/GGraphic.h"
#include "pipeline/services/JobDriver.h"

using pipeline::PageCommands;
using pipeline::PageMediaType;

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBookletFilter>, GBookletFilter::kClassId,
                                       "GBookletFilter");

constexpr int16_t kTwoPagesPerSide = 2;
constexpr int16_t kLongEdgeDuplex = 2;
constexpr int16_t kInnermostFirst = 1;

// The sheet the booklet prints on, turned to the document's orientation: a copy of the
// sheet when they agree, else the sheet's size, printable extent and origin, swapped when
// the orientations differ by a quarter turn.
GMedia* BookletSheet(const GMedia& sheet, int32_t orientation) {
  // The caller gets a new object in either case. With rotation 0 and orientation 90 the remainders
  // 0 and 90 differ, so a size of 612 by 792 becomes 792 by 612; with orientation 180 both are 0
  // and x and y keep their places.
  const int32_t rotation = sheet.Rotation();
  if (orientation == rotation) return new GMedia(sheet);
  const bool swap = orientation % 180 != rotation % 180;
  auto turned = [swap](const GPoint& point) { return swap ? GPoint(point.y, point.x) : point; };
  return new GMedia("", turned(sheet.Size()), turned(sheet.PrintableExtent()), turned(sheet.PrintableOrigin()),
                    rotation, sheet.MediaCode(), sheet.XResolution(), sheet.YResolution(), attr::kMedia, 0, nullptr,
                    nullptr);
}

void SetPageMediaType(MPersistentObject* state, const OLCString& type) {
  if (GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia)) media->SetMediaType(type);
}

}  // namespace

GBookletFilter::GBookletFilter(const int32_t& id) : ConcretePersistable(id, u"pg", u".fnt") {}

GBookletFilter::GBookletFilter(const GBookletFilter& other) : ConcretePersistable(other) {}

GBookletFilter::~GBookletFilter() = default;

bool GBookletFilter::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other);
}

bool GBookletFilter::IsSpooledCommand(const GCommand& command) const {
  return command.IsDerivedFrom(GGraphic::kClassId) || command.IsDerivedFrom(GPassThroughCommand::kClassId);
}

void GBookletFilter::Reset() {
  GPeripheral::Reset();
  nup_.reset();
}

GCommandRef GBookletFilter::ExecuteCommand(const GCommandRef& command) {
  // The flag is set before the base handles the command, because PassesDocumentEnd answers with
  // it. It holds from a flush until the next document start.
  if (command && command->ClassId() == GDocumentStart::kClassId) flushed_ = false;
  if (command && command->ClassId() == kFlushCommandClassId) flushed_ = true;
  return SpoolingFilter::ExecuteCommand(command);
}

// Made for the booklet's job driver, which turns the sheet to the grid: the scale the
// driver is told and the placements of the emitted pages come from the same sheet.
GPeripheral* GBookletFilter::NupFilter() {
  if (nup_ == nullptr) {
    nup_ = std::make_unique<GNupFilter>(OLCString("Booklet::NupFilter"), new GState(), new GConfiguration(),
                                        kNupFilterClassId, Spooler().Driver());
  }
  return nup_.get();
}

GPeripheral::PageScale GBookletFilter::GetPageScale(MPersistentObject*, MPersistentObject* pageSettings,
                                                    int32_t pageNumber, int32_t* mode) {
  // A null mode, mode 3 or an empty document state gives a zero scale. After a real answer the
  // caller's mode is set to 3, so a second call with the same variable gets zeros and the scale is
  // not applied twice.
  const int32_t kNoScaling = 3;
  if (mode == nullptr || *mode == kNoScaling || documentState_.IsEmpty()) return {0.0f, 0.0f};
  const PageScale scale = NupFilter()->GetPageScale(documentState_.Target(), pageSettings, pageNumber, mode);
  *mode = kNoScaling;
  return scale;
}

void GBookletFilter::PrepareDocumentState(MPersistentObject* state) {
  auto* nupSettings = new GState(attr::kNUpSettings);
  nupSettings->Add(new GValueAttribute(kTwoPagesPerSide, attr::kNUpChoice));
  nupSettings->Add(new GValueAttribute(0, attr::kNUpPageOrderChoice));
  nupSettings->Add(new GValueAttribute(0, attr::kNUpBordersChoice));
  state->Add(nupSettings);
  AttributeAccess::SetOrAddValue(state, attr::kDuplex, kLongEdgeDuplex);
  const GMedia* pageMedia = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
  const GMedia* sheet = AttributeAccess::Find<GMedia>(state, attr::kPageRotation);
  if (pageMedia == nullptr || sheet == nullptr) return;
  GMedia* media = BookletSheet(*sheet, AttributeAccess::Value(state, attr::kOrientation).value_or(0));
  // The type is read from the page's medium before that medium is removed below. The id has to be
  // set because a turned sheet is built with attr::kMedia, while lookups go by attr::kPageMedia.
  media->SetMediaType(pageMedia->MediaType());
  media->SetId(attr::kPageMedia);
  const MCountedRef replaced(state->RemoveById(attr::kPageMedia));
  state->Add(media);
}

uint16_t GBookletFilter::StartDocument(GDocumentStart* command) {
  pipeline::JobDriver* driver = command->GetDriver();
  MPersistentObject* state = command->GetState();
  if (state == nullptr) return 0;
  const int16_t choice = AttributeAccess::Value(state, attr::kBookletPrintingChoice).value_or(0);
  if (choice == 0 || (driver != nullptr && driver->GetDeviceLayoutFlag() != 0)) {
    Disable();
    return 0;
  }
  // The reset comes before the assignments because it clears binding_ and imposition_; it also
  // drops an n-up filter made for an earlier document.
  ResetOwnState();
  binding_ = choice;
  if (binding_ > 0) pageFlags_ = kBookletPageFlags;
  imposition_ = AttributeAccess::Value(state, attr::kFinishingItem288).value_or(0);
  Enable();
  PrepareDocumentState(state);
  // Copied after the preparation, so that it holds the n-up settings, and kept apart because Emit
  // removes them from the document's own state.
  documentState_.Reset(state->DeepCopy());
  Spooler().StartDocument(command);
  return 0;
}

uint16_t GBookletFilter::StartPage(GPageStart* command) {
  ++pageCount_;
  MPersistentObject* state = command->GetState();
  AttributeAccess::SetOrAddValue(state, attr::kDuplex, kLongEdgeDuplex);
  // Taken after the duplex value is set, so the blank pages that Emit makes from this copy are
  // two-sided like the others.
  if (pageCount_ == 1 && state != nullptr) firstPageState_.Reset(state->DeepCopy());
  return BeginSpooledPage(command);
}

uint16_t GBookletFilter::EndPage(GPageEnd* command) {
  GCommandRef page = FinishSpooledPage(command);
  if (!page) return kSpoolFailed;
  Spooler().Link(page);
  return SaveFonts();
}

bool GBookletFilter::MatchCover(uint32_t side, const GCommandRef& front, const GCommandRef& back) {
  // From side 2 on, the difference found at side 1 is read back from the remembered trays and
  // types, which stay unchanged after that side.
  bool differ = coverTray_ != bodyTray_ || coverType_ != bodyType_;
  {
    PageCommands page(front);
    MPersistentObject* state = page.Start() != nullptr ? page.Start()->GetState() : nullptr;
    const int16_t tray = AttributeAccess::Value(state, attr::kInputBin).value_or(0);
    const OLCString type = PageMediaType(state);
    if (side == 0) {
      coverTray_ = bodyTray_ = tray;
      coverType_ = bodyType_ = type;
    } else if (side == 1) {
      // Suppose side 0 gave tray 1 and this page asks for tray 4: 4 is kept as the body's tray,
      // the page itself is set to 1 and the answer is true. At side 2 the front page is then set
      // to 4.
      differ = type != coverType_ || tray != coverTray_;
      bodyTray_ = tray;
      bodyType_ = type;
      if (tray != coverTray_) AttributeAccess::SetOrAddValue(state, attr::kInputBin, coverTray_);
      if (type != coverType_) SetPageMediaType(state, coverType_);
      if (differ) page.StartChanged();
    } else if (differ) {
      AttributeAccess::SetOrAddValue(state, attr::kInputBin, bodyTray_);
      SetPageMediaType(state, bodyType_);
      page.StartChanged();
    }
  }
  PageCommands page(back);
  MPersistentObject* state = page.Start() != nullptr ? page.Start()->GetState() : nullptr;
  // The back page is rewritten whether or not it differed: sides 0 and 1 are the cover sheet,
  // later sides take the body's tray and type.
  AttributeAccess::SetOrAddValue(state, attr::kInputBin, side <= 1 ? coverTray_ : bodyTray_);
  SetPageMediaType(state, side <= 1 ? coverType_ : bodyType_);
  page.StartChanged();
  return differ;
}

uint16_t GBookletFilter::EndDocument(GDocumentEnd* command) { return Emit(command); }

uint16_t GBookletFilter::FlushDocument(GCommand* command) { return Emit(command); }

uint16_t GBookletFilter::Emit(GCommand* end) {
  if (!Spooler().HasDocument()) return 0;
  // A reference to the spooler's own list, so its size grows with each blank linked below: 6 pages
  // get 2 blanks to make 8, while 8 get none.
  const auto& pages = Spooler().Pages();
  while (pages.size() % 4 != 0) Spooler().Link(pipeline::PageSpool::BlankPage(firstPageState_.Target()));
  pageCount_ = static_cast<uint32_t>(pages.size());
  firstPageState_.Reset(nullptr);
  const auto matchCover = [&](uint32_t side, uint32_t front, uint32_t back) {
    return MatchCover(side, pages[front - 1], pages[back - 1]);
  };
  Spooler().ReserveDocument(pages.size());
  // The whole order is worked out before the loop's first turn, so MatchCover has already changed
  // the cover's pages when the first page is emitted.
  for (const uint32_t page : pipeline::BookletOrder(static_cast<uint32_t>(pages.size()), binding_,
                                                    imposition_ == kInnermostFirst, matchCover)) {
    Spooler().Emit(pages[page - 1]);
  }
  // The document holds the pages now: the list goes before the sheets are made.
  Spooler().DropPages();
  // The list behind `pages` has been dropped, so nothing below may read it. The end command
  // follows the last page, and the n-up filter gets a closed document.
  Spooler().AddToDocument(end);
  GCommand* document = Spooler().Document();
  const GCommandRef result(NupFilter()->PutCommand(document));
  nup_.reset();
  if (result && result->ClassId() == GErrorCommand::kClassId) {
    const uint16_t status = static_cast<GErrorCommand*>(result.Get())->ErrorCode();
    ResetSpool();
    return status;
  }
  // The n-up filter is done with these settings. Left in the document start, they would still ask
  // for two pages a side from whatever reads the state next.
  if (MPersistentObject* start = document->FindByClassId(GDocumentStart::kClassId)) {
    if (MPersistentObject* state = static_cast<GCommand*>(start)->GetState()) {
      const MCountedRef removed(state->RemoveById(attr::kNUpSettings));
    }
  }
  Spooler().EndDocument();
  return 0;
}

uint16_t GBookletFilter::AbortJob(GJobAbort*) {
  ResetSpool();
  return 0;
}

// The page flags stay those of the last booklet document.
void GBookletFilter::ResetOwnState() {
  // An empty documentState_ makes GetPageScale answer zeros until the next booklet starts.
  // flushed_ is left alone, since ExecuteCommand clears it at each document start.
  firstPageState_.Reset(nullptr);
  documentState_.Reset(nullptr);
  nup_.reset();
  pageCount_ = 0;
  binding_ = 0;
  imposition_ = 0;
  coverTray_ = bodyTray_ = 0;
  coverType_ = bodyType_ = OLCString();
}

