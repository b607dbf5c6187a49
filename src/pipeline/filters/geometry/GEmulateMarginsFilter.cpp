/*
 * Fits pages into the margins of matching media from the job's media pool. ReadDocumentStart picks
 * the mode from the job settings and, from a GDocumentStart, takes the driver whose configuration
 * holds the pool. ReadPageStart swaps the page's media and composes the transform into the page
 * state, and OnPageContent composes the same transform into the content that follows.
 * ComputeEmulation remembers the last media, so emulatedMedia_ and transform_ are worked out again
 * only when the media changes.
 */
#include "pipeline/filters/geometry/GEmulateMarginsFilter.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/filters/geometry/CommandStateEdit.h"
#include "pipeline/filters/geometry/FilterState.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GEmulateMarginsFilter>,
                                       GEmulateMarginsFilter::kClassId, "GEmulateMarginsFilter");

using geometry::Dots;
using geometry::Scaled;

constexpr uint16_t kFirstCustomCode = 0x4000;

// A setting that is missing counts as 0, and only the value 1 switches it on.
bool IsSwitchedOn(MPersistentObject* settings, int32_t id) {
  return AttributeAccess::Number(settings, id).value_or(0) == 1;
}

// A custom size keeps everything of its own but the margins, which the reference lends:
// its origin, and its extent grown or shrunk by the difference of the paper sizes.
GMedia CustomWithReferenceMargins(const GMedia& page, const GMedia& reference) {
  // The extent keeps the reference's total margin: with page width 6000, reference width 5000 and
  // reference extent 4800, it becomes 5800, leaving the same 200 outside.
  const GPoint extent(Dots(page.Size().x - reference.Size().x + reference.PrintableExtent().x),
                      Dots(page.Size().y - reference.Size().y + reference.PrintableExtent().y));
  return GMedia(page.Name().Data(), page.Size(), extent, reference.PrintableOrigin(), page.Rotation(),
                page.MediaCode(), page.XResolution(), page.YResolution(), page.Id(), page.AuxCode(),
                page.AuxName().Data(), page.MediaType().Data());
}

}  // namespace

GEmulateMarginsFilter::GEmulateMarginsFilter()
    : Persistable(OLCString(), nullptr, nullptr, 0, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies) {}

GEmulateMarginsFilter::GEmulateMarginsFilter(const OLCString& name, MPersistentObject* defaultState,
                                             MPersistentObject* attributes, const int32_t& id)
    : Persistable(name, defaultState, attributes, id, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies) {}

uint32_t GEmulateMarginsFilter::StoredSize() const { return GPeripheral::StoredSize() + model::kWordBytes; }

template <class Medium>
void GEmulateMarginsFilter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GEmulateMarginsFilter::RestoreOwnPart(Medium& medium) {
  // Only the version word is stored, so a restore puts the working values back to their starting
  // state instead of reading them.
  if (!model::ReadVersion(medium, kVersion)) return;
  mode_ = kEmulateMargins;
  transform_ = GTransformAttribute();
  lastPageMedia_ = GMedia();
  emulatedMedia_ = GMedia();
}

GCommandRef GEmulateMarginsFilter::OnDocumentEnd(const GCommandRef& command) {
  pageFlags_ = kIdleFlags;
  return command;
}

GCommandRef GEmulateMarginsFilter::OnPageContent(const GCommandRef& command) {
  // In the symmetrical mode the content is not moved; only the page's media and its own transform
  // are handled at page start.
  if (mode_ == kEmulateMargins && !geometry::IsIdentity(transform_)) ComposeInto(*command.Get(), transform_);
  return command;
}

void GEmulateMarginsFilter::ReadDocumentStart(GCommand& command) {
  // The driver is needed later by ConfiguredPool; without it no media is found and pages keep
  // their own.
  if (auto* start = dynamic_cast<GDocumentStart*>(&command)) jobDriver_ = start->GetDriver();
  mode_ = kEmulateMargins;
  transform_ = GTransformAttribute();
  // Forgetting the last media makes the next page look in the pool again, since the mode or driver
  // may have changed.
  lastPageMedia_ = GMedia();
  emulatedMedia_ = GMedia();
  MPersistentObject* state = command.GetState();
  // When both settings are on, margin emulation wins over the symmetrical margins.
  if (IsSwitchedOn(state, attr::kKZEmulateVXMargins)) {
    equalMargins_ = 1;
  } else if (IsSwitchedOn(state, attr::kKZSymmetricalMargins)) {
    mode_ = kSymmetricalMarginsOnly;
  } else {
    pageFlags_ = 0;
    return Disable();
  }
  pageFlags_ = kActiveFlags;
  Enable();
}

// A page without media keeps its own and its content stays where it is.
void GEmulateMarginsFilter::ReadPageStart(GCommand& command) {
  // Holds the state for the whole method and returns it to the command on every way out, including
  // the early return.
  CommandStateEdit edit(command);
  MPersistentObject* state = edit.State();
  std::unique_ptr<MPersistentObject> removed(state == nullptr ? nullptr
                                                                    : state->RemoveById(attr::kPageMedia));
  auto* page = dynamic_cast<const GMedia*>(removed.get());
  if (page == nullptr) {
    transform_ = GTransformAttribute();
    lastPageMedia_ = GMedia();
    // An object under the media id that is not a GMedia goes back into the state.
    if (removed) state->Add(removed.release());
    return;
  }
  // Must run before the next lines, which read emulatedMedia_ and transform_ for this page. The
  // old media stays alive in `removed` until the method ends.
  ComputeEmulation(*page);
  state->Add(new GMedia(emulatedMedia_));
  const GTransformAttribute& outer = mode_ == kEmulateMargins ? transform_ : GTransformAttribute();
  // A state without a transform gets a new one, built from the printable origin of the page's own
  // media, not the emulated one, because the outer transform maps from the page's own area.
  if (!geometry::ComposeTransformIn(state, outer)) {
    const GTransformAttribute pageOrigin(0, lastPageMedia_.PrintableOrigin(), {1.0f, 1.0f});
    state->Add(ComposeTransforms(outer, pageOrigin));
  }
}

void GEmulateMarginsFilter::ComputeEmulation(const GMedia& page) {
  // Pages with equivalent media in a row reuse the earlier result, found or not.
  if (page.IsEquivalentTo(&lastPageMedia_)) return;
  lastPageMedia_ = page;
  if (!FindEmulatedMedia(page)) {
    emulatedMedia_ = page;
    transform_ = GTransformAttribute();
    return;
  }
  // The media is swapped but transform_ keeps the default set at document start.
  if (mode_ == kSymmetricalMarginsOnly) return;
  transform_ = EmulationOf(page);
}

GMediaPool* GEmulateMarginsFilter::ConfiguredPool() const {
  // Each missing link (driver, configuration or pool) answers null, which FindEmulatedMedia treats
  // as no match.
  if (jobDriver_ == nullptr) return nullptr;
  MPersistentObject* configuration = jobDriver_->GetConfiguration();
  return configuration == nullptr ? nullptr : dynamic_cast<GMediaPool*>(configuration->FindById(attr::kMediaPool));
}

bool GEmulateMarginsFilter::FindEmulatedMedia(const GMedia& page) {
  GMediaPool* pool = ConfiguredPool();
  if (pool == nullptr) return false;
  // Compared as unsigned, so negative codes count as custom too: -1 reads as 65535, above 0x4000.
  const bool custom = static_cast<uint16_t>(page.MediaCode()) >= kFirstCustomCode;
  const int16_t code = custom ? kCustomReferenceCode : page.MediaCode();
  const GMedia* found = pool->FindByCode(code, page.Rotation(), page.XResolution(), page.YResolution());
  if (found == nullptr) return false;
  if (custom) {
    emulatedMedia_ = CustomWithReferenceMargins(page, *found);
  } else {
    // A copy, so setting the media type and id below leaves the pool's entry as it is.
    emulatedMedia_ = *found;
    emulatedMedia_.SetMediaType(page.MediaType());
  }
  // The page's media it becomes, whatever id the pool keeps it under.
  emulatedMedia_.SetId(page.Id());
  return true;
}

// Shrinks the area printable on the page's own media into the area printable on the
// emulated margins of the same paper, keeping the aspect; the side with room to spare is
// centred within the paper, at most by the room left.
GTransformAttribute GEmulateMarginsFilter::EmulationOf(const GMedia& page) const {
  const GPoint& paper = page.Size();
  const GPoint& origin = page.PrintableOrigin();
  const GPoint far = page.FarMargins();
  GPoint emulatedOrigin = emulatedMedia_.PrintableOrigin();
  GPoint emulatedFar = emulatedMedia_.FarMargins();
  if (equalMargins_ != 0) {
    // Both sides of an axis take the larger margin: 100 and 150 become 150 and 150.
    emulatedOrigin.x = emulatedFar.x = std::max(emulatedOrigin.x, emulatedFar.x);
    emulatedOrigin.y = emulatedFar.y = std::max(emulatedOrigin.y, emulatedFar.y);
  }
  const int16_t w0 = Dots(paper.x - far.x - origin.x);
  const int16_t h0 = Dots(paper.y - far.y - origin.y);
  const int16_t w1 = Dots(paper.x - emulatedFar.x - emulatedOrigin.x);
  const int16_t h1 = Dots(paper.y - emulatedFar.y - emulatedOrigin.y);
  // Keeps zero out of the divisions below; an empty or negative area gives an unchanged transform.
  if (w0 <= 0 || h0 <= 0 || w1 <= 0 || h1 <= 0) return GTransformAttribute();
  GPoint offset;
  float scale = 0.0f;
  // Compares h1 / h0 with w1 / w0 by cross-multiplying, so the smaller ratio becomes the scale.
  // The products are taken in 32 bits, which holds even 32767 times 32767.
  if (int32_t{w0} * h1 < int32_t{h0} * w1) {
    scale = static_cast<float>(h1) / static_cast<float>(h0);
    offset.x = Dots(std::min(w1 - Scaled(w0, scale), (paper.x - Scaled(paper.x, scale)) >> 1) + emulatedOrigin.x -
                    Scaled(origin.x, scale));
    offset.y = Dots(emulatedOrigin.y - Scaled(origin.y, scale));
  } else {
    scale = static_cast<float>(w1) / static_cast<float>(w0);
    offset.x = Dots(emulatedOrigin.x - Scaled(origin.x, scale));
    offset.y = Dots(emulatedOrigin.y - Scaled(origin.y, scale) +
                    std::min(h1 - Scaled(h0, scale), (paper.y - Scaled(paper.y, scale)) >> 1));
  }
  return GTransformAttribute(0, offset, {scale, scale});
}

GPeripheral::PageScale GEmulateMarginsFilter::GetPageScale(MPersistentObject* jobSettings,
                                                           MPersistentObject* pageSettings, int32_t, int32_t* mode) {
  // A scale of 0 is the answer for suppressed scaling, distinct from the 1 given below when there
  // is no emulation.
  if (ScalingSuppressed(mode)) return {0.0f, 0.0f};
  const GMedia* page = AttributeAccess::Find<GMedia>(pageSettings, attr::kPageMedia);
  if (!IsSwitchedOn(jobSettings, attr::kKZEmulateVXMargins) || page == nullptr) return {1.0f, 1.0f};
  // Updates the same remembered media and transform as a page start, so this query also changes
  // what OnPageContent composes.
  ComputeEmulation(*page);
  GTransformAttribute::ScalePair scale;
  transform_.Scale(scale);
  return {scale.first, scale.second};
}

// The flags follow the document: active after a start with either setting on, 0 after one with
// neither, idle after its end.
uint32_t GEmulateMarginsFilter::GetPageFlags() { return static_cast<uint32_t>(pageFlags_); }

// The storage templates are defined in this file, so they are instantiated here.
template class PersistablePart<GEmulateMarginsFilter, GeometryFilter>;
