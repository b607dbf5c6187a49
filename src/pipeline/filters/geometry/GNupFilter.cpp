/*
 * Lays out a grid of cells once for a job and then steers the command stream through it. The first
 * document start, or an earlier page scale query, reads settings and media, chooses the grid and
 * builds the cells; the configured flag keeps that result until a reset or restore clears it. A
 * page start picks the cell at the current page index and stores the placing transform, page
 * content is composed with it, and the page end draws the border and advances the index. The index
 * is therefore the link between the handlers: page starts and ends must come in pairs, and a value
 * other than zero at the document end means an unfinished sheet.
 */
#include "pipeline/filters/geometry/GNupFilter.h"

#include <memory>
#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GRGBColor.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/filters/geometry/CommandStateEdit.h"
#include "pipeline/filters/geometry/FilterState.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNupFilter>, GNupFilter::kClassId, "GNupFilter");

using geometry::Dots;

// Margins (4 x 2), gaps (2 x 4), pages per sheet and order (2 x 2), the two orientations
// (2 x 2) and borders (4), after the version word.
constexpr uint32_t kOwnFieldBytes = 8 + 8 + 4 + 4 + 4;
constexpr int16_t kBorderWidth = 2;
constexpr uint16_t kSourceCopy = 240;
constexpr int32_t kWholeTurn = 360;

// Two-sided printing on a turned sheet binds at the other edge: long edge and short
// edge trade places.
void SwapDuplexBinding(MPersistentObject& state) {
  // Values 1 and 2 are exchanged by 3 - value: 1 becomes 2 and 2 becomes 1. A missing attribute
  // reads as 0 and is left alone, like any other value. A second call on the same state would undo
  // the first.
  MPersistentObject* duplex = state.FindById(attr::kDuplex);
  const int32_t value = AttributeAccess::NumberOf(duplex).value_or(0);
  if (value == 1 || value == 2) (void)AttributeAccess::SetValueOf(duplex, static_cast<int16_t>(3 - value));
}

// A state may hold several transforms, so removal repeats until none is found; each removed object
// is owned by the loop variable and freed at once.
void RemoveTransforms(MPersistentObject& state) {
  while (std::unique_ptr<MPersistentObject> removed{state.RemoveByClassId(GTransformAttribute::kClassId)}) {
  }
}

// Absence is kept apart from 0 degrees, so that callers can put in their own default.
std::optional<int32_t> OrientationIn(MPersistentObject* state) {
  const std::optional<int32_t> value = AttributeAccess::Number(state, attr::kOrientation);
  if (!value) return std::nullopt;
  return NormalizeDegrees(*value);
}

}  // namespace

GNupFilter::GNupFilter()
    : Persistable(OLCString(), nullptr, nullptr, 0, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies) {}

GNupFilter::GNupFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                       const int32_t& id, pipeline::JobDriver* owner)
    : Persistable(name, defaultState, attributes, id, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies),
      jobDriver_(owner) {}

// Mirrors SaveOwnPart: the version word, 28 bytes of plain fields and the two media. The grid,
// cells, page index and output media are not stored, since they are worked out again when the
// filter is next configured.
uint32_t GNupFilter::StoredSize() const {
  OLSaveTableScope table;
  return GPeripheral::StoredSize() + model::kWordBytes + kOwnFieldBytes + model::ReferenceSize(&pageMedia_) +
         model::ReferenceSize(&sheetMedia_);
}

template <class Medium>
void GNupFilter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // The order of the writes is the stored format, and RestoreOwnPart reads its arrays in the same
  // order: left, right, top, bottom, then the vertical gap before the horizontal one.
  for (int16_t margin : {leftMargin_, rightMargin_, topMargin_, bottomMargin_}) model::WriteField(medium, margin);
  model::WriteField(medium, verticalGap_);
  model::WriteField(medium, horizontalGap_);
  model::WriteField(medium, pagesPerSheet_);
  model::WriteField(medium, pageOrder_);
  // Held as 32 bits but stored as 16, which is enough for normalised degrees.
  model::WriteField(medium, static_cast<int16_t>(documentOrientation_));
  model::WriteField(medium, static_cast<int16_t>(pageOrientation_));
  model::WriteField(medium, borders_);
  model::WriteObject(medium, &pageMedia_);
  model::WriteObject(medium, &sheetMedia_);
}

template <class Medium>
void GNupFilter::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // Plain fields are read into locals and copied to the members only after the whole part has been
  // read, so a failed read leaves them unchanged. The two media are restored in place and have no
  // such protection.
  int16_t margins[4] = {};
  int32_t gaps[2] = {};
  int16_t counts[2] = {};
  int16_t orientations[2] = {};
  int32_t borders = 0;
  if (!model::ReadFields(medium, margins, 4) || !model::ReadFields(medium, gaps, 2) ||
      !model::ReadFields(medium, counts, 2) || !model::ReadFields(medium, orientations, 2) ||
      !model::ReadField(medium, borders) || !model::RestoreObjectInto(medium, &pageMedia_) ||
      !model::RestoreObjectInto(medium, &sheetMedia_)) {
    return;
  }
  leftMargin_ = margins[0];
  rightMargin_ = margins[1];
  topMargin_ = margins[2];
  bottomMargin_ = margins[3];
  verticalGap_ = gaps[0];
  horizontalGap_ = gaps[1];
  pagesPerSheet_ = counts[0];
  pageOrder_ = counts[1];
  documentOrientation_ = orientations[0];
  pageOrientation_ = orientations[1];
  borders_ = borders;
  // Results derived from the old settings no longer fit the restored ones; clearing them makes the
  // next document start configure again.
  ClearRunTimeFields();
}

void GNupFilter::ClearRunTimeFields() {
  // This flag is what lets Configure run again. The job driver is deliberately not among the
  // fields cleared here; ResetLayout drops it separately.
  configured_ = 0;
  scaleX_ = scaleY_ = 0.0f;
  pageIndex_ = rows_ = columns_ = 0;
  gridRotation_ = 0;
  transform_ = GTransformAttribute();
  outputMedia_ = GMedia();
  cells_.clear();
}

int32_t GNupFilter::ResetLayout() {
  leftMargin_ = rightMargin_ = topMargin_ = bottomMargin_ = kDefaultMargin;
  verticalGap_ = horizontalGap_ = kDefaultGap;
  // A reset filter prints single pages, unlike a newly constructed one, whose member default is 2.
  pagesPerSheet_ = 1;
  pageOrder_ = 0;
  documentOrientation_ = pageOrientation_ = 0;
  borders_ = 0;
  pageMedia_ = GMedia();
  sheetMedia_ = GMedia();
  ClearRunTimeFields();
  // After this no media can be turned until a document start names a driver again.
  jobDriver_ = nullptr;
  return 0;
}

void GNupFilter::Reset() {
  GPeripheral::Reset();
  (void)ResetLayout();
}

void GNupFilter::ReadSettings(MPersistentObject* documentState) {
  MPersistentObject* settings = documentState == nullptr ? nullptr : documentState->FindById(attr::kNUpSettings);
  // If the device arranges the pages itself, a layout made here as well would be applied on top of
  // it, so the filter asks for one page per sheet, which makes Configure switch it off.
  const bool deviceLays = jobDriver_ != nullptr && jobDriver_->GetDeviceLayoutFlag() != 0;
  if (settings == nullptr || deviceLays) {
    pageOrder_ = 0;
    borders_ = 0;
    pagesPerSheet_ = 1;
    return;
  }
  pagesPerSheet_ = static_cast<int16_t>(AttributeAccess::Number(settings, attr::kNUpChoice).value_or(1));
  pageOrder_ = static_cast<int16_t>(AttributeAccess::Number(settings, attr::kNUpPageOrderChoice).value_or(0));
  borders_ = AttributeAccess::Number(settings, attr::kNUpBordersChoice).value_or(0);
}

void GNupFilter::ReadMedia(MPersistentObject* documentState) {
  const GMedia* media = AttributeAccess::Find<GMedia>(documentState, attr::kPageMedia);
  // Without page media the sheet, margins and orientation keep their earlier values, and the grid
  // is chosen from those.
  if (media == nullptr) return;
  // Two copies are kept because they turn at different times: the sheet media is turned in
  // Configure and serves the layout and borders, while the output media is turned in StartSheet,
  // goes into the sheet's page start and stands in for pages that name no media.
  outputMedia_ = *media;
  documentOrientation_ = OrientationIn(documentState).value_or(0);
  sheetMedia_ = *media;
  ReadMargins();
}

// Margins depend on how the sheet media is turned at the moment, so this has to run again after
// each rotation of it.
void GNupFilter::ReadMargins() {
  const GPoint origin = sheetMedia_.PrintableOrigin();
  const GPoint far = sheetMedia_.FarMargins();
  leftMargin_ = origin.x;
  topMargin_ = origin.y;
  rightMargin_ = far.x;
  bottomMargin_ = far.y;
}

NupLayout::Sheet GNupFilter::SheetLayout() const {
  // The values are positional, and the horizontal gap comes before the vertical one here, the
  // reverse of the stored order.
  return NupLayout::Sheet{sheetMedia_.Size(), leftMargin_,    rightMargin_,   topMargin_,
                          bottomMargin_,      horizontalGap_, verticalGap_};
}

void GNupFilter::FallBackToSinglePages() {
  pagesPerSheet_ = 1;
  cells_.clear();
  Disable();
  // Failure also counts as configured, so that later document starts and scale queries do not try
  // the same layout again. One page per sheet and no cells are what the scale query and page flags
  // look at.
  configured_ = 1;
}

void GNupFilter::Configure(MPersistentObject* documentState) {
  ReadSettings(documentState);
  // The page order is checked as a range between the first and last known order, before any media
  // is read.
  if (pagesPerSheet_ <= 1 || pageOrder_ < NupLayout::kAcrossThenDown || pageOrder_ > NupLayout::kDownThenBack) {
    return FallBackToSinglePages();
  }
  Enable();
  ReadMedia(documentState);
  // The grid is chosen with the sheet as the document turned it; the result says which rotation
  // the sheet should have.
  const std::optional<NupLayout::Grid> grid =
      NupLayout::ChooseGrid(pagesPerSheet_, SheetLayout(), documentOrientation_);
  if (!grid) return FallBackToSinglePages();
  rows_ = grid->rows;
  columns_ = grid->columns;
  gridRotation_ = grid->rotation;
  scaleX_ = scaleY_ = grid->scale;
  transform_.SetScale({grid->scale, grid->scale});
  // Turning the sheet changes its size and margins, so the margins are read again and the sheet
  // layout is built afresh for the cells below. Using the layout from before the turn would place
  // the cells for the wrong orientation.
  if (sheetMedia_.Rotation() != gridRotation_ && jobDriver_ != nullptr) {
    jobDriver_->SetMediaRotation(sheetMedia_, gridRotation_);
    ReadMargins();
  }
  cells_ = NupLayout::BuildCells(*grid, SheetLayout(), pageOrder_);
  // CellOf indexes by page position without a bounds check, so there must be at least one cell for
  // each page on the sheet.
  if (cells_.size() < static_cast<size_t>(pagesPerSheet_)) return FallBackToSinglePages();
  configured_ = 1;
}

GCommandRef GNupFilter::OnDocumentStart(const GCommandRef& command) {
  // The settings have to be read before the command's state is rewritten, because reading them
  // sets the transform's scale.
  ReadDocumentStart(*command.Get());
  return OnPageContent(command);
}

GCommandRef GNupFilter::OnPageStart(const GCommandRef& command) {
  // Both tests are needed: a fallback to single pages also sets the configured flag but disables
  // the filter.
  if (IsEnabled() && configured_ != 0) return TakePageStart(*command.Get());
  return OnPageContent(command);
}

GCommandRef GNupFilter::OnPageEnd(const GCommandRef& command) {
  if (IsEnabled() && configured_ != 0) return TakePageEnd(*command.Get());
  return OnPageContent(command);
}

GCommandRef GNupFilter::OnDocumentEnd(const GCommandRef& command) {
  // With 4 pages per sheet and a document of 6, the index is 2 here, and the second sheet still
  // needs its page end. At 0 the last sheet was already closed by its own page end.
  if (pageIndex_ != 0) return CloseSheet(*command.Get());
  return OnPageContent(command);
}

// A flush closes an unfinished sheet just as a document end does, so the next page starts on a new
// one.
GCommandRef GNupFilter::OnFlushDocument(const GCommandRef& command) { return OnDocumentEnd(command); }

GCommandRef GNupFilter::OnPageContent(const GCommandRef& command) {
  RewriteState(*command.Get());
  return command;
}

void GNupFilter::ReadDocumentStart(GCommand& command) {
  if (auto* start = dynamic_cast<GDocumentStart*>(&command)) jobDriver_ = start->GetDriver();
  if (configured_ == 0) Configure(command.GetState());
  // Evaluated after Configure, because the grid's rotation is known only then. A disabled filter
  // leaves the document's binding as it is.
  const bool turnsSheet = gridRotation_ != documentOrientation_ && (pagesPerSheet_ == 2 || pagesPerSheet_ == 6);
  if (IsEnabled() && turnsSheet) {
    CommandStateEdit edit(command);
    if (edit.State() != nullptr) SwapDuplexBinding(*edit.State());
  }
}

int32_t GNupFilter::RelativeRotation(int32_t pageOrientation) const {
  // The whole turn is added before the remainder because the difference may be negative: a page at
  // 0 in a document at 90 gives (0 - 90 + 360) % 360 = 270. Both angles must already be
  // normalised.
  return (pageOrientation - documentOrientation_ + kWholeTurn) % kWholeTurn;
}

GMedia GNupFilter::TurnedMedia(const GMedia& media, int32_t orientation) const {
  GMedia turned(media);
  if (jobDriver_ != nullptr) jobDriver_->SetMediaRotation(turned, orientation);
  return turned;
}

const NupLayout::Cell& GNupFilter::CellOf(int64_t pageNumber) const {
  const int64_t n = pagesPerSheet_;
  // The remainder of a negative number is negative in C++, so it is shifted and reduced again:
  // with 4 pages, page -1 gives -1, then 3, and page 5 gives 1. Callers must make sure that cells
  // exist.
  return cells_[static_cast<size_t>(((pageNumber % n) + n) % n)];
}

GCommandRef GNupFilter::TakePageStart(GCommand& command) {
  // The state is dereferenced below, so a page start that arrives without one is given an empty
  // one.
  if (command.GetState() == nullptr) command.SetState(new GState(kPageStateId));
  const int16_t position = static_cast<int16_t>(pageIndex_ % pagesPerSheet_);
  // The first page of a sheet keeps its real page start; later ones are replaced by a null command
  // that takes over the state, so the device sees one page start per sheet.
  GCommandRef kept(position == 0 ? &command : new GNullCommand(0));
  {
    CommandStateEdit edit(command);
    MPersistentObject& state = *edit.State();
    // Orientation and media describe the logical page and must not reach the device as those of
    // the sheet. They are taken out here, and StartSheet puts the sheet's own values in for the
    // first page.
    const std::unique_ptr<MPersistentObject> orientation(state.RemoveById(attr::kOrientation));
    pageOrientation_ = NormalizeDegrees(AttributeAccess::NumberOf(orientation.get()).value_or(documentOrientation_));
    const std::unique_ptr<MPersistentObject> removedMedia(state.RemoveById(attr::kPageMedia));
    // The cast gives null both for missing media and for an object of another class; either way
    // the output media is used.
    const auto* media = dynamic_cast<const GMedia*>(removedMedia.get());
    pageMedia_ = TurnedMedia(media != nullptr ? *media : outputMedia_, pageOrientation_);
    // Needs the turned page media and page orientation set just above. The result stays in force
    // for the page's content until the next page start.
    transform_ = NupLayout::PlacePage(CellOf(position), pageMedia_, RelativeRotation(pageOrientation_));
    // Runs after the page media is known, because the sheet takes its media type from this first
    // page.
    if (position == 0) StartSheet(state, pageOrientation_);
    // The page's own transforms are dropped, since the placing transform is handed over separately
    // when the page start is wrapped.
    RemoveTransforms(state);
    edit.GiveTo(*kept.Get());
  }
  return WrapPageStart(kept.Get(), new GTransformAttribute(transform_));
}

// A page turned upside down (or to the far side) turns the sheet with it for the rest
// of the job, so that its cells are read the right way up.
void GNupFilter::StartSheet(MPersistentObject& state, int32_t pageOrientationValue) {
  const bool upsideDown = pageOrientationValue == 270 || pageOrientationValue == 180;
  // A first page at 180 changes a grid rotation of 0 to 180, and one at 270 changes 90 to 270.
  // Nothing turns these back, so a later upright page leaves the rotation as it is.
  if (upsideDown && gridRotation_ == 90) gridRotation_ = 270;
  if (upsideDown && gridRotation_ == 0) gridRotation_ = 180;
  state.Add(new GValueAttribute(static_cast<int16_t>(gridRotation_), attr::kOrientation));
  if (outputMedia_.Rotation() != gridRotation_ && jobDriver_ != nullptr) {
    jobDriver_->SetMediaRotation(outputMedia_, gridRotation_);
  }
  // Pages further on in the sheet cannot change the media type, because one sheet is printed on
  // one kind of paper.
  if (!(outputMedia_.MediaType() == pageMedia_.MediaType())) outputMedia_.SetMediaType(pageMedia_.MediaType());
  state.Add(new GMedia(outputMedia_));
  if (gridRotation_ != documentOrientation_) SwapDuplexBinding(state);
}

GCommandRef GNupFilter::TakePageEnd(GCommand& command) {
  GCommandRef composite(new GCommandComposite());
  // Built before the index moves on, so that the border belongs to the page that is just ending.
  composite->Add(BorderCommand(CellOf(pageIndex_)));
  // With 4 pages per sheet the first three ends raise the index to 1, 2 and 3 and are held back;
  // the fourth reaches 4, resets it to 0 and lets the real page end through.
  if (++pageIndex_ >= pagesPerSheet_) {
    pageIndex_ = 0;
    composite->Add(&command);
    return composite;
  }
  // A page end that is held back still passes its state on, through a null command in its place.
  auto* placeholder = new GNullCommand(0);
  composite->Add(placeholder);
  CommandStateEdit edit(command);
  edit.GiveTo(*placeholder);
  return composite;
}

GCommandRef GNupFilter::CloseSheet(GCommand& command) {
  pageIndex_ = 0;
  GCommandRef composite(new GCommandComposite());
  // The missing page end goes ahead of the document end, so the sheet is finished before the
  // document is. Cells left empty get no border, because borders come only with page ends.
  composite->Add(new GPageEnd(0));
  command.MakeOwnedCopy();
  composite->Add(&command);
  return composite;
}

// The border is drawn in sheet coordinates: the transform undoes the printable origin
// and the clip opens the whole sheet.
GCommand* GNupFilter::BorderCommand(const NupLayout::Cell& cell) const {
  const GPoint origin = sheetMedia_.PrintableOrigin();
  const GPoint sheet = sheetMedia_.Size();
  auto* bundle = new GGraphicBundle();
  bundle->Add(new GTransformAttribute(0, origin, {1.0f, 1.0f}));
  bundle->SetClip(new GClipToSingleRectangle(
      GRect{Dots(-origin.x), Dots(-origin.y), Dots(sheet.x - origin.x), Dots(sheet.y - origin.y)}, 0, 0, attr::kClip));
  bundle->SetFillMode(new GFillMode(0, attr::kFillMode));
  bundle->SetRasterOperation(new GRasterOperation(kSourceCopy, 0, attr::kRasterOperation));
  bundle->SetBrush(new GNoBrush(attr::kBrush));
  // Without borders the same bundle goes out in a null command with no pen, so nothing is drawn
  // but the stream keeps its shape.
  if (borders_ == 0) {
    bundle->SetPen(new GNoPen(attr::kPen));
    return new GNullCommand(bundle, 0);
  }
  bundle->SetPen(new GPen(kBorderWidth, new GColorPaint(new GRGBColor(0, 0, 0, GRGBColor::kOpaque)), attr::kPen));
  // The frame lies one dot outside the cell on each side, measured from the printable origin. For
  // a cell at x 200, 1000 wide, and an origin of 100, it runs from 200 - 100 - 1 = 99 to 200 +
  // 1000 - 100 + 1 = 1101.
  const GRect frame{Dots(cell.x - origin.x - 1), Dots(cell.y - origin.y - 1),
                    Dots(cell.x + cell.width - origin.x + 1), Dots(cell.y + cell.height - origin.y + 1)};
  return new GRectangleGraphic(frame, bundle, 0);
}

// Graphics move into the page's cell; a clip to the page becomes a clip to the page's
// printable area, since the sheet's page is larger than the cell. A rewritten command is
// marked changed: one loaded from a spooled page (the booklet's pages) is stored back only
// then, and would otherwise reach the device as it was spooled.
void GNupFilter::RewriteState(GCommand& command) const {
  if (RewriteStateOf(command)) command.SetChanged(1);
}

bool GNupFilter::RewriteStateOf(GCommand& command) const {
  CommandStateEdit edit(command);
  MPersistentObject* state = edit.State();
  if (state == nullptr) return false;
  const bool moved = geometry::ComposeTransformIn(state, transform_).has_value();
  const GPoint extent = pageMedia_.PrintableExtent();
  // If the page's printable area is not known, the clip to the page is left in place, since an
  // empty rectangle would hide everything.
  if (extent.x <= 0 || extent.y <= 0 || state->FindByClassId(GClipToPage::kClassId) == nullptr) return moved;
  const GClipToSingleRectangle pageArea(GRect{0, 0, extent.x, extent.y}, 0, 0, attr::kClip);
  // The replacement stands first in the expression on purpose: with the operands exchanged, a
  // moved graphic would skip it and keep its clip to the whole page.
  return state->ReplaceByClassId(GClipToPage::kClassId, &pageArea) || moved;
}

GPeripheral::PageScale GNupFilter::GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings,
                                                int32_t pageNumber, int32_t* mode) {
  if (ScalingSuppressed(mode)) return {0.0f, 0.0f};
  // A query may come before the document start; the layout made here is then kept, and the
  // document start does not configure again.
  if (configured_ == 0) Configure(jobSettings);
  if (pagesPerSheet_ <= 1 || cells_.empty()) return {1.0f, 1.0f};
  const int32_t orientation = OrientationIn(pageSettings).value_or(documentOrientation_);
  const GMedia* media = AttributeAccess::Find<GMedia>(pageSettings, attr::kPageMedia);
  const GMedia page = TurnedMedia(media != nullptr ? *media : outputMedia_, orientation);
  GTransformAttribute::ScalePair scale;
  // Places the page as TakePageStart would but keeps the result local, so asking for the scale of
  // any page number does not disturb the page being printed.
  NupLayout::PlacePage(CellOf(pageNumber), page, RelativeRotation(orientation)).Scale(scale);
  return {scale.first, scale.second};
}

// The configured flag is tested because a new filter starts with 2 pages per sheet before any
// settings are read.
uint32_t GNupFilter::GetPageFlags() { return configured_ != 0 && pagesPerSheet_ != 1 ? kLayoutFlags : 0; }

// Pairs with the extern declaration in the header; the storing and restoring templates are defined
// only in this source file.
template class PersistablePart<GNupFilter, GeometryFilter>;
