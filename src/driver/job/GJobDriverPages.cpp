// The job driver's pages: the page states with their paper source, media and duplex, the
// page media of the settings, and the media built for a code.

#include <algorithm>
#include <memory>
#include <utility>

#include "driver/job/GJobDriver.h"
#include "driver/job/JobSettingsEdit.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/CustomMedia.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"

namespace {

using driver::job::PutCopy;

// What the page state takes from the printing settings.
constexpr int32_t kPrintingValuesOfPage[] = {attr::kOrientation, attr::kPaperSize, attr::kResolution,
                                             attr::kDuplex};
constexpr int16_t kDefaultResolution = 600;
constexpr int32_t kMarginUnitsPerInch = 10000;
constexpr int16_t kLetterheadDuplex = 2;

// A margin of the configuration (1/10000 inch) in dots.
int32_t MarginDots(MPersistentObject* configuration, int32_t id, uint16_t resolution) {
  // A configured margin of 2500 at 600 dots per inch gives 2500 * 600 / 10000 = 150 dots. The
  // division drops fractions, and a missing margin counts as 0.
  return AttributeAccess::Value(configuration, id).value_or(0) * resolution / kMarginUnitsPerInch;
}

// A margin never takes more than half the side it insets, so the printable extent stays
// non-negative.
int16_t ClampedMargin(int32_t margin, int16_t side) {
  // A negative side is raised to 0 first, because std::clamp needs an upper bound that is not
  // below the lower one. A side of 101 dots allows at most 50, which leaves an extent of 1.
  return static_cast<int16_t>(std::clamp<int32_t>(margin, 0, std::max<int32_t>(side, 0) / 2));
}

bool IsLetterheadType(const OLCString& mediaType) {
  return mediaType.CompareWithCString("Letterhead") == 0 || mediaType.CompareWithCString("Preprinted") == 0;
}

}  // namespace

// The steps build on each other. The page count goes up first because the choice of bin, media
// type and duplex depends on it. The paper size must be in the state before SetPageMedia swaps it
// for a media, and that media and its transform must be there before UsePageTransform and
// ApplyLetterheadDuplex look for them.
GPageStart* GJobDriver::CreatePageStart() {
  ++pageCount_;
  MPersistentObject* settings = Settings();
  MPersistentObject* printing = model::FindIn(settings, attr::kPrintingSettings);
  MPersistentObject* options = model::FindIn(settings, attr::kDocumentOptions);
  std::unique_ptr<GState> state(
      driver::job::NewStateFrom(model::FindIn(settings, attr::kPageSettings), GPeripheral::kPageStateId));
  for (const int32_t id : kPrintingValuesOfPage) PutCopy(*state, printing, id);
  ApplyInputBin(*state, options);
  SetPageMedia(*state, options);
  UsePageTransform(*state);
  ApplyLetterheadDuplex(*state);
  if (scalingSupport_ != 0) ComputePageScale(*state);
  return new GPageStart(state.release(), 0);
}

GPageEnd* GJobDriver::CreatePageEnd() {
  auto* state = new GState(GPeripheral::kPageStateId);
  PutCopy(*state, model::FindIn(Settings(), attr::kPageSettings), attr::kPageCopies);
  return new GPageEnd(state, 0);
}

// Duplex pages come in pairs, and an n-up sheet holds NUpChoice pages on each side.
int32_t GJobDriver::FirstPageCount() {
  MPersistentObject* settings = Settings();
  const bool duplex =
      AttributeAccess::Value(model::FindIn(settings, attr::kPrintingSettings), attr::kDuplex).value_or(0) != 0;
  // Simplex jobs and booklets count a single page as the first.
  if (!duplex || AttributeAccess::Value(settings, attr::kBookletPrintingChoice).value_or(0) != 0) return 1;
  const std::optional<int16_t> nUp =
      AttributeAccess::Value(model::FindIn(settings, attr::kNUpSettings), attr::kNUpChoice);
  // With duplex and 4 pages per side, the first sheet holds 2 * 4 = 8 pages; without an n-up value
  // it holds 2.
  return nUp ? 2 * *nUp : 2;
}

bool GJobDriver::IsFirstPage() {
  MPersistentObject* options = model::FindIn(Settings(), attr::kDocumentOptions);
  // Unless the options ask for a different first page, every page counts as a first page, so the
  // settings for the remaining pages are never used.
  return pageCount_ <= FirstPageCount() || AttributeAccess::Value(options, attr::kUseDiffFirstPageChoice) != 1;
}

void GJobDriver::ApplyInputBin(MPersistentObject& pageState, MPersistentObject* options) {
  if (IsFirstPage()) {
    PutCopy(pageState, options, attr::kInputBin);
    return;
  }
  MPersistentObject* rest = model::FindIn(options, attr::kInputBinRest);
  // Without a bin for the remaining pages, the state keeps whatever bin it already has.
  if (rest == nullptr) return;
  MPersistentObject* copy = rest->DeepCopy();
  // The copy is renamed so that a later page carries its bin under the same id as a first page
  // does; the entry in the options stays untouched.
  copy->SetId(attr::kInputBin);
  driver::job::PutInPlace(pageState, copy);
}

// Serves both page states and the job settings. When no media can be made for the paper code, the
// state keeps the plain code and gets neither a media nor a transform.
void GJobDriver::SetPageMedia(MPersistentObject& state, MPersistentObject* options) {
  const auto* paper = dynamic_cast<const GValueAttribute*>(state.FindById(attr::kPaperSize));
  std::unique_ptr<GMedia> media = paper == nullptr ? nullptr : MediaForCode(paper->Value());
  if (!media) return;
  // This frees the attribute that paper points to, so paper must not be used from here on.
  std::unique_ptr<MPersistentObject>(state.RemoveById(attr::kPaperSize)).reset();
  media->SetId(attr::kPageMedia);
  if (const OLCString* type =
          AttributeAccess::String(options, IsFirstPage() ? attr::kMediaType : attr::kMediaTypeRest)) {
    media->SetMediaType(*type);
  }
  // Read before the media is released into the state, which owns it afterwards.
  const GPoint origin = media->PrintableOrigin();
  driver::job::PutInPlace(state, media.release());
  // A count of 0 means that no page has started, as when job settings are built ahead of the first
  // page; there is then no page to shift.
  if (pageCount_ != 0) state.Add(new GTransformAttribute(0, origin, {1.0F, 1.0F}));
}

// What is drawn on the page takes the page's transform (its printable origin), text and
// shapes alike; a page without one draws untransformed.
void GJobDriver::UsePageTransform(MPersistentObject& pageState) {
  const auto* transform = dynamic_cast<const GTransformAttribute*>(pageState.FindByClassId(GTransformAttribute::kClassId));
  // Set on every page, with a default transform if need be, so that the origin of the previous
  // page does not carry over.
  graphics_.SetPageTransform(transform != nullptr ? *transform : GTransformAttribute());
}

// A letterhead or preprinted first page printed alone on its sheet goes duplex, so that the
// next page does not land on its back; ApplyLetterheadMedia then puts an empty back side.
void GJobDriver::ApplyLetterheadDuplex(MPersistentObject& pageState) {
  MPersistentObject* settings = Settings();
  if (pageCount_ != 1 ||
      AttributeAccess::Value(model::FindIn(settings, attr::kPhysicalSettings), attr::kAlternativeLetterheadMode) != 1)
    return;
  // A missing n-up value counts as one page per side. With more, the first page does not have the
  // sheet to itself.
  if (AttributeAccess::Value(model::FindIn(settings, attr::kNUpSettings), attr::kNUpChoice).value_or(1) != 1) return;
  const auto* media = dynamic_cast<const GMedia*>(pageState.FindById(attr::kPageMedia));
  if (media == nullptr || !IsLetterheadType(media->MediaType())) return;
  // A page that is already duplex keeps its own mode, and no back page is noted for it.
  if (AttributeAccess::Value(&pageState, attr::kDuplex).value_or(0) != 0) return;
  AttributeAccess::SetOrAddValue(&pageState, attr::kDuplex, kLetterheadDuplex);
  letterheadBackPage_ = 1;
}

void GJobDriver::ComputePageScale(MPersistentObject& pageState) {
  MPersistentObject* job = JobSettings();
  GPeripheral* model = GetModel();
  if (model == nullptr) return;
  int32_t mode = 0;
  const GPeripheral::PageScale scale = model->GetPageScale(job, &pageState, pageCount_, &mode);
  scaleX_ = scale.x;
  scaleY_ = scale.y;
  const bool unscaled = scale.x == 1.0F && scale.y == 1.0F;
  const bool none = scale.x == 0.0F && scale.y == 0.0F;
  // Scales of 1 by 1 and 0 by 0 both count as unscaled. It takes both axes to match, so 1 by 0.5
  // still sets the flag.
  pageScaled_ = !unscaled && !none ? 1 : 0;
}

// Rotation and resolution come from the printing settings, not from the state being filled.
// Margins are applied only when the edge-to-edge setting is 1.
std::unique_ptr<GMedia> GJobDriver::MediaForCode(int16_t code) {
  MPersistentObject* printing = model::FindIn(Settings(), attr::kPrintingSettings);
  MPersistentObject* resolution = model::FindIn(printing, attr::kResolution);
  std::unique_ptr<GMedia> media = MediaForCodeAt(
      code, AttributeAccess::Value(printing, attr::kOrientation).value_or(0),
      static_cast<uint16_t>(AttributeAccess::Value(resolution, attr::kResolutionX).value_or(kDefaultResolution)),
      static_cast<uint16_t>(AttributeAccess::Value(resolution, attr::kResolutionY).value_or(kDefaultResolution)));
  if (media && AttributeAccess::Value(Settings(), attr::kEdgeToEdge) == 1) media = ApplyMargins(*media);
  return media;
}

std::unique_ptr<GMedia> GJobDriver::MediaForCodeAt(int16_t code, int32_t rotation, uint16_t xResolution,
                                                   uint16_t yResolution) {
  // Codes outside the form and custom range are looked up in the media pool, and those inside it
  // among the custom sizes of the settings. The pool keeps its entry and the caller owns the copy,
  // so it may change the id or type freely.
  if (code < kFirstFormCode || code > kLastCustomCode) {
    GMediaPool* pool = GetMediaPool();
    GMedia* found = pool == nullptr ? nullptr : pool->FindByCode(code, rotation, xResolution, yResolution);
    return found == nullptr ? nullptr : std::unique_ptr<GMedia>(static_cast<GMedia*>(found->CreateCopy()));
  }
  MPersistentObject* sizes = model::FindIn(Settings(), attr::kCustomMediaSizes);
  std::unique_ptr<MCountedPtrIterator> entries(sizes == nullptr ? nullptr : sizes->NewIterator());
  while (entries && entries->Advance()) {
    const auto* size = dynamic_cast<const GCustomMediaSize*>(entries->Current());
    // The first entry with the code wins if several share it.
    if (size != nullptr && size->MediaCode() == code) {
      return std::unique_ptr<GMedia>(BuildCustomMedia(*size, GetConfiguration(), xResolution, yResolution, rotation));
    }
  }
  return nullptr;
}

std::unique_ptr<GMedia> GJobDriver::ApplyMargins(const GMedia& media) {
  MPersistentObject* configuration = GetConfiguration();
  const GPoint size = media.Size();
  int32_t marginX = MarginDots(configuration, attr::kPageMarginX, media.XResolution());
  int32_t marginY = MarginDots(configuration, attr::kPageMarginY, media.YResolution());
  // The configured margins belong to the unrotated sheet, so a quarter turn exchanges them: 150
  // and 300 dots become 300 and 150.
  if (media.Rotation() != 0 && media.Rotation() != 180) std::swap(marginX, marginY);
  const GPoint margin(ClampedMargin(marginX, size.x), ClampedMargin(marginY, size.y));
  // The margin comes off both sides: a width of 5100 dots with a margin of 150 leaves 4800.
  const GPoint extent(static_cast<int16_t>(size.x - 2 * margin.x), static_cast<int16_t>(size.y - 2 * margin.y));
  return std::make_unique<GMedia>(media.Name().Data(), size, extent, margin, media.Rotation(), media.MediaCode(),
                                  media.XResolution(), media.YResolution(), media.Id(), media.AuxCode(),
                                  media.AuxName().Data(), media.MediaType().Data());
}

// Rebuilds the media from its code for the new rotation. If the code yields no media, the old one
// stays unchanged, rotation included.
void GJobDriver::SetMediaRotation(GMedia& media, int32_t rotation) {
  if (media.Rotation() == rotation) return;
  std::unique_ptr<GMedia> turned = MediaForCodeAt(media.MediaCode(), rotation, media.XResolution(), media.YResolution());
  if (!turned) return;
  // The assignment below replaces the whole media, so the id and type it had in its state are
  // carried over first.
  turned->SetId(media.Id());
  turned->SetMediaType(media.MediaType());
  media = *turned;
}
