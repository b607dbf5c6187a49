/*
 * Moves pages laid out for one paper onto another by giving them new media and a transform for
 * their content. A document start that asks for fitting stores the target media and the scaling
 * choice and enables the filter; otherwise the filter is disabled. A page start then works out the
 * transform from its own media and the target turned to its orientation, and page content that
 * follows is composed with that transform until the next page start replaces it. The page scale
 * query goes through the same fitting code but reads the settings passed to it, sharing just the
 * job driver with the stream.
 */
#include "pipeline/filters/geometry/GFitToSizeFilter.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/filters/geometry/CommandStateEdit.h"
#include "pipeline/filters/geometry/FilterState.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GFitToSizeFilter>, GFitToSizeFilter::kClassId,
                                       "GFitToSizeFilter");

using geometry::Dots;
using geometry::Scaled;

// The document's target, as the page media it becomes; null when the document does not
// ask to be fitted.
const GMedia* RequestedTarget(MPersistentObject* settings) {
  // A missing choice counts as 0, so a document that says nothing about fitting is left alone even
  // if it carries a target media.
  if (AttributeAccess::Number(settings, attr::kFitToOtherSizeChoice).value_or(0) != 1) return nullptr;
  return AttributeAccess::Find<GMedia>(settings, attr::kFitTargetMedia);
}

// The target is stored in the settings under its own id; the copy takes the page media id so that
// later lookups and comparisons treat it as the page's paper.
GMedia AsPageMedia(const GMedia& media) {
  GMedia page(media);
  page.SetId(attr::kPageMedia);
  return page;
}

// Half the difference in paper size goes to either side: a page 4000 wide on a target 5000 wide
// moves by 500. A page larger than the target gives a negative half, so its edges overhang
// equally. The scale stays 1.
GTransformAttribute Centred(const GMedia& page, const GMedia& target) {
  const GPoint offset(Dots((target.Size().x - page.Size().x) / 2 + page.PrintableOrigin().x -
                           target.PrintableOrigin().x),
                      Dots((target.Size().y - page.Size().y) / 2 + page.PrintableOrigin().y -
                           target.PrintableOrigin().y));
  return GTransformAttribute(0, offset, {1.0f, 1.0f});
}

// Where the height limits, the page fills the target's printable height and moves right
// by half the paper left over, at most by the printable width left over; where the width
// limits, the same downwards.
GTransformAttribute ScaledToFit(const GMedia& page, const GMedia& target) {
  const GPoint pe = page.PrintableExtent();
  const GPoint te = target.PrintableExtent();
  // The page's extents are divisors below, and an empty target extent would give a scale of zero
  // or less, so all four are checked before the scale is worked out.
  if (pe.x <= 0 || pe.y <= 0 || te.x <= 0 || te.y <= 0) return GTransformAttribute();
  const GPoint& ps = page.Size();
  const GPoint& ts = target.Size();
  const GPoint& po = page.PrintableOrigin();
  const GPoint& to = target.PrintableOrigin();
  GPoint offset;
  float scale = 0.0f;
  // Compares te.x / pe.x with te.y / pe.y by cross-multiplying, which avoids division; the smaller
  // ratio limits the scale. With a page extent of 4000 x 6000 and a target extent of 2500 x 3000,
  // 15000000 exceeds 12000000, so the height limits and the scale is 0.5.
  if (int32_t{te.x} * pe.y > int32_t{te.y} * pe.x) {
    scale = static_cast<float>(te.y) / static_cast<float>(pe.y);
    // Continuing with papers 4200 and 2700 wide and both origins at 100: half the spare paper is
    // (2700 - 2100) / 2 = 300, the spare printable width is 2500 - 2000 = 500, so 300 is taken and
    // the offset is 300 + 100 - 50 = 350. The minimum keeps the scaled area from passing the far
    // printable edge.
    offset.x = Dots(std::min((ts.x - Scaled(ps.x, scale)) >> 1, te.x - Scaled(pe.x, scale)) + to.x -
                    Scaled(po.x, scale));
    // No spare height is left in this branch, so the page's scaled printable origin is simply
    // brought onto the target's.
    offset.y = Dots(to.y - Scaled(po.y, scale));
  } else {
    // Equal ratios also come here; both branches would then give the same scale.
    scale = static_cast<float>(te.x) / static_cast<float>(pe.x);
    offset.x = Dots(to.x - Scaled(po.x, scale));
    offset.y = Dots(to.y + std::min(te.y - Scaled(pe.y, scale), (ts.y - Scaled(ps.y, scale)) >> 1) -
                    Scaled(po.y, scale));
  }
  return GTransformAttribute(0, offset, {scale, scale});
}

}  // namespace

GFitToSizeFilter::GFitToSizeFilter()
    : Persistable(OLCString(), nullptr, nullptr, 0, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies) {}

GFitToSizeFilter::GFitToSizeFilter(const OLCString& name, MPersistentObject* defaultState,
                                   MPersistentObject* attributes, const int32_t& id)
    : Persistable(name, defaultState, attributes, id, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies) {}

// Has to count exactly what SaveOwnPart writes: the version word and the target media. A field
// added there must be added here too.
uint32_t GFitToSizeFilter::StoredSize() const {
  OLSaveTableScope table;
  return GPeripheral::StoredSize() + model::kWordBytes + model::ReferenceSize(&targetMedia_);
}

template <class Medium>
void GFitToSizeFilter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &targetMedia_);
}

// The transform and page media belong to a running document and are not stored, so they return to
// their defaults once the target has been read. A failed read returns before that and leaves both
// as they were.
template <class Medium>
void GFitToSizeFilter::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  if (!model::RestoreObjectInto(medium, &targetMedia_)) return;
  fitTransform_ = GTransformAttribute();
  pageMedia_ = GMedia();
}

GTransformAttribute GFitToSizeFilter::Fit(const GMedia& page, const GMedia& target, bool scaleToFit) {
  return scaleToFit ? ScaledToFit(page, target) : Centred(page, target);
}

// The transform stays the identity for pages that needed no fitting, and their content then passes
// without being touched.
GCommandRef GFitToSizeFilter::OnPageContent(const GCommandRef& command) {
  if (!geometry::IsIdentity(fitTransform_)) ComposeInto(*command.Get(), fitTransform_);
  return command;
}

// The document's own page media is replaced by the target, so that the job is set up
// for the paper it prints on.
void GFitToSizeFilter::ReadDocumentStart(GCommand& command) {
  // Clears what the previous document left, so that a document without a target cannot inherit its
  // transform or media.
  fitTransform_ = GTransformAttribute();
  pageMedia_ = GMedia();
  targetMedia_ = GMedia();
  // A command of another class leaves the driver from an earlier document start in place.
  if (auto* start = dynamic_cast<GDocumentStart*>(&command)) jobDriver_ = start->GetDriver();
  CommandStateEdit edit(command);
  MPersistentObject* state = edit.State();
  const GMedia* target = RequestedTarget(state);
  if (target == nullptr) return Disable();
  // The target pointer refers to an object inside the state, so the copy is taken before the state
  // is changed.
  targetMedia_ = AsPageMedia(*target);
  // Removal hands over ownership; the old media is freed when this method returns.
  const std::unique_ptr<MPersistentObject> replaced(state->RemoveById(attr::kPageMedia));
  state->Add(new GMedia(targetMedia_));
  scaleToFit_ = AttributeAccess::Number(state, attr::kScalePageChoice).value_or(0);
  Enable();
}

// A page without an orientation keeps the target's own rotation. Without a job driver the target
// is not turned at all, but it still takes the page's media type, so the paper kind asked for by
// the page survives the change of size.
GMedia GFitToSizeFilter::TargetFor(const GMedia& target, const GMedia& page, MPersistentObject* pageState) const {
  GMedia turned(target);
  const int32_t orientation = AttributeAccess::Number(pageState, attr::kOrientation).value_or(turned.Rotation());
  if (jobDriver_ != nullptr) jobDriver_->SetMediaRotation(turned, NormalizeDegrees(orientation));
  turned.SetMediaType(page.MediaType());
  return turned;
}

// A page on the target already, or one that names no media, passes as it is.
void GFitToSizeFilter::ReadPageStart(GCommand& command) {
  // Set before the early return below, so that a page needing no fitting does not reuse the
  // previous page's transform.
  fitTransform_ = GTransformAttribute();
  CommandStateEdit edit(command);
  MPersistentObject* state = edit.State();
  const GMedia* page = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
  // The comparison is with the target as the document gave it, before any turning to this page's
  // orientation.
  if (page == nullptr || page->IsEquivalentTo(&targetMedia_)) return;
  // Copied before the new media is added, because the pointer refers into the state that is about
  // to change.
  pageMedia_ = *page;
  const GMedia target = TargetFor(targetMedia_, pageMedia_, state);
  state->Add(new GMedia(target));
  fitTransform_ = Fit(pageMedia_, target, scaleToFit_ != 0);
  // When composing yields nothing, the state receives a transform of its own: the fit combined
  // with a shift by the page's printable origin, taken from the page's old media rather than from
  // the target.
  if (!geometry::ComposeTransformIn(state, fitTransform_)) {
    const GTransformAttribute pageOrigin(0, pageMedia_.PrintableOrigin(), {1.0f, 1.0f});
    state->Add(ComposeTransforms(fitTransform_, pageOrigin));
  }
}

// Works from the settings passed in, so it does not need a document start to have filled the
// target or the scaling choice. A page that would pass unchanged reports 1, as does a centred one,
// because centring never scales; suppressed scaling reports 0.
GPeripheral::PageScale GFitToSizeFilter::GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings,
                                                      int32_t, int32_t* mode) {
  if (ScalingSuppressed(mode)) return {0.0f, 0.0f};
  const GMedia* requested = RequestedTarget(jobSettings);
  const GMedia* page = AttributeAccess::Find<GMedia>(pageSettings, attr::kPageMedia);
  if (requested == nullptr || page == nullptr) return {1.0f, 1.0f};
  const GMedia target = AsPageMedia(*requested);
  if (page->IsEquivalentTo(&target)) return {1.0f, 1.0f};
  const bool scaleToFit = AttributeAccess::Number(jobSettings, attr::kScalePageChoice).value_or(0) != 0;
  GTransformAttribute::ScalePair scale;
  Fit(*page, TargetFor(target, *page, pageSettings), scaleToFit).Scale(scale);
  return {scale.first, scale.second};
}

uint32_t GFitToSizeFilter::GetPageFlags() { return scaleToFit_ != 0 ? kScalingFlags : 0; }

// The header declares this instantiation extern, and the bodies of SaveOwnPart and RestoreOwnPart
// are visible only here, so it has to be made in this source file.
template class PersistablePart<GFitToSizeFilter, GeometryFilter>;
