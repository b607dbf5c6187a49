/*
 * Shrinks and shifts duplexed pages so that their printable area sits centred on the paper.
 * ReadDocumentStart decides whether the filter serves the document; TakePageStart then settles the
 * duplex mode, derives transform_ from the page's medium and flips backSide_, and OnPageContent
 * applies transform_ to the commands after it. Pages therefore have to arrive in order, since
 * backSide_ tells front from back by counting page starts. GetPageScale answers from page settings
 * with the same margin calculation, but returns only the scale.
 */
#include "pipeline/filters/geometry/GSymetricalDuplexFilter.h"

#include <cmath>
#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/filters/geometry/CommandStateEdit.h"
#include "pipeline/filters/geometry/FilterState.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GSymetricalDuplexFilter>,
                                       GSymetricalDuplexFilter::kClassId, "GSymetricalDuplexFilter");

bool HasDuplexUnit(const GDocumentStart& start) {
  const pipeline::JobDriver* driver = start.GetDriver();
  if (driver == nullptr) return false;
  // A configuration without the attribute counts as having no duplex unit.
  return AttributeAccess::Number(driver->GetConfiguration(), attr::kDuplexUnitInstalled).value_or(0) != 0;
}

// 1 less the far margin's excess over the near one relative to the printable extent.
float AxisScale(int16_t difference, int16_t extent) {
  if (difference == 0) return 1.0f;
  // The sign of the difference does not matter: with an extent of 1000, both 100 and -100 give
  // 0.9. The caller has already ruled out an extent of 0 or less, and a difference as large as the
  // extent gives 0 or less, which it rejects afterwards.
  return static_cast<float>(1.0L - std::abs(static_cast<long double>(difference)) / extent);
}

// Half the paper left over by the scaled area, less the scaled origin. For size 1140, extent 1000,
// origin 20 and scale 0.9, that is 120 less 18, so the offset is about 102 and both margins come
// to 120.
int16_t CentredOffset(int16_t size, int16_t extent, int16_t origin, float scale) {
  return geometry::Dots(geometry::ToDots((size - extent * static_cast<double>(scale)) * 0.5) -
                        geometry::ToDots(origin * static_cast<double>(scale)));
}

}  // namespace

GSymetricalDuplexFilter::GSymetricalDuplexFilter()
    : Persistable(OLCString(), nullptr, nullptr, 0, 0, kNoAddOnType, kNoAddOnProxies) {}

GSymetricalDuplexFilter::GSymetricalDuplexFilter(const OLCString& name, MPersistentObject* defaultState,
                                                 MPersistentObject* attributes, const int32_t& id)
    : Persistable(name, defaultState, attributes, id, 0, kNoAddOnType, kNoAddOnProxies) {}

uint32_t GSymetricalDuplexFilter::StoredSize() const { return GPeripheral::StoredSize() + model::kWordBytes; }

template <class Medium>
void GSymetricalDuplexFilter::SaveOwnPart(Medium& medium) const {
  // Only the version is stored; the other fields are worked out again from the commands of a
  // document.
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GSymetricalDuplexFilter::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  transform_ = GTransformAttribute();
  duplex_ = 0;
  autoScaling_ = 0;
  backSide_ = 0;
}

GTransformAttribute GSymetricalDuplexFilter::SymmetricalMarginTransform(const GMedia& media) {
  const GPoint size = media.Size();
  const GPoint extent = media.PrintableExtent();
  const GPoint origin = media.PrintableOrigin();
  if (extent.x <= 0 || extent.y <= 0) return GTransformAttribute();
  const float scaleX = AxisScale(geometry::Dots(size.x - 2 * origin.x - extent.x), extent.x);
  const float scaleY = AxisScale(geometry::Dots(size.y - 2 * origin.y - extent.y), extent.y);
  // The smaller factor serves both axes, which keeps the page's proportions; the offsets below use
  // it too, so the other axis is centred as well.
  const float scale = scaleY > scaleX ? scaleX : scaleY;
  // Written as a negation so that a NaN would be turned away along with 0 and negative factors.
  if (!(scale > 0.0f)) return GTransformAttribute();
  const GPoint offset(CentredOffset(size.x, extent.x, origin.x, scale),
                      CentredOffset(size.y, extent.y, origin.y, scale));
  return GTransformAttribute(0, offset, {scale, scale});
}

GCommandRef GSymetricalDuplexFilter::OnPageStart(const GCommandRef& command) { return TakePageStart(*command.Get()); }

GCommandRef GSymetricalDuplexFilter::OnPageContent(const GCommandRef& command) {
  // With duplex off or nothing to change, the command passes without its state being opened for
  // editing.
  if (duplex_ != 0 && !geometry::IsIdentity(transform_)) ComposeInto(*command.Get(), transform_);
  return command;
}

void GSymetricalDuplexFilter::ReadDocumentStart(GCommand& command) {
  MPersistentObject* state = command.GetState();
  auto* start = dynamic_cast<GDocumentStart*>(&command);
  // HasDuplexUnit dereferences the document start, so the null test has to come first.
  if (start == nullptr || state == nullptr || !HasDuplexUnit(*start)) return Disable();
  if (const std::optional<int32_t> duplex = AttributeAccess::Number(state, attr::kDuplex)) {
    duplex_ = static_cast<int16_t>(*duplex);
  }
  const std::optional<int32_t> autoScaling = AttributeAccess::Number(state, attr::kKZAutoDuplexScaling);
  // The presence of the attribute enables the filter, whatever its value; with a value other than
  // 0 the pages still pass through here, but transform_ stays the identity.
  if (!autoScaling) return Disable();
  autoScaling_ = static_cast<int16_t>(*autoScaling);
  Enable();
}

// A back side keeps the duplex mode its front side chose, unless it turns duplex off.
GCommandRef GSymetricalDuplexFilter::TakePageStart(GCommand& command) {
  // Reset before the early returns below, so that the content of a page that is not scaled does
  // not take the previous page's transform.
  transform_ = GTransformAttribute();
  GTransformAttribute carried;
  {
    CommandStateEdit edit(command);
    MPersistentObject* state = edit.State();
    if (state == nullptr) {
      backSide_ = 0;
      return GCommandRef(&command);
    }
    const std::optional<int32_t> duplex = AttributeAccess::Number(state, attr::kDuplex);
    // If a front side chose 2, a 1 on its back side is ignored, while a 0 is taken and ends
    // duplexing.
    if (duplex && (*duplex == 0 || backSide_ == 0)) duplex_ = static_cast<int16_t>(*duplex);
    if (duplex_ == 0) {
      // The next duplexed page counts as a front side again.
      backSide_ = 0;
      return GCommandRef(&command);
    }
    const GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
    if (autoScaling_ == 0 && media != nullptr) transform_ = SymmetricalMarginTransform(*media);
    // Flipped only after the mode is settled, so from here on the value describes the next page:
    // it is 1 while the content of a front side passes.
    backSide_ = backSide_ == 0 ? 1 : 0;
    const std::optional<GTransformAttribute> composed = geometry::ComposeTransformIn(state, transform_);
    if (composed) {
      carried = *composed;
    } else {
      carried = transform_;
      // A page without a transform of its own gets one here, and carried holds the same value for
      // the null command.
      state->Add(new GTransformAttribute(transform_));
    }
  }
  return WrapPageStart(&command, new GTransformAttribute(carried));
}

GPeripheral::PageScale GSymetricalDuplexFilter::GetPageScale(MPersistentObject*, MPersistentObject* pageSettings,
                                                             int32_t, int32_t* mode) {
  if (ScalingSuppressed(mode)) return {0.0f, 0.0f};
  if (pageSettings != nullptr && autoScaling_ == 0) {
    if (const std::optional<int32_t> duplex = AttributeAccess::Number(pageSettings, attr::kDuplex)) {
      // The query keeps the mode it reads, so duplex_ changes for later calls too; settings
      // without a duplex mode are judged by the one already held.
      duplex_ = static_cast<int16_t>(*duplex);
    }
    const GMedia* media = AttributeAccess::Find<GMedia>(pageSettings, attr::kPageMedia);
    if (duplex_ != 0 && media != nullptr) {
      GTransformAttribute::ScalePair scale;
      SymmetricalMarginTransform(*media).Scale(scale);
      return {scale.first, scale.second};
    }
  }
  return {1.0f, 1.0f};
}

// 0 is also the initial value, so the flags are reported before any document start has been read.
uint32_t GSymetricalDuplexFilter::GetPageFlags() { return autoScaling_ == 0 ? kScalingFlags : 0; }

template class PersistablePart<GSymetricalDuplexFilter, GeometryFilter>;
