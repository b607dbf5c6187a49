/*
 * Scales the pages of a document by one factor taken from the document start. ReadDocumentStart
 * reads the factor and switches the filter on or off; a page start then puts it into transform_,
 * and OnPageContent composes that same transform into the commands that follow. Until the first
 * page start of a document transform_ is the identity, so content depends on a page start having
 * come before it. GetPageScale works from the settings it is given and not from scale_.
 */
#include "pipeline/filters/geometry/GScalePageFilter.h"

#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommand.h"
#include "pipeline/filters/geometry/CommandStateEdit.h"
#include "pipeline/filters/geometry/FilterState.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GScalePageFilter>, GScalePageFilter::kClassId,
                                       "GScalePageFilter");

constexpr float kPercent = 0.01f;

// The document's factor: its percentage as a fraction, 1 when it has none or one that
// would make the pages vanish or turn over.
float ScaleOf(MPersistentObject* settings) {
  const std::optional<int32_t> percent = AttributeAccess::Number(settings, attr::kScaleChoice);
  // Only the low 16 bits count, in the test and in the product alike: 40000 becomes -25536 and
  // gives 1.
  if (!percent || static_cast<int16_t>(*percent) <= 0) return 1.0f;
  // 100 * 0.01f rounds to exactly 1 as a float, which the comparison in ReadDocumentStart needs to
  // turn the filter off.
  return static_cast<float>(static_cast<int16_t>(*percent) * kPercent);
}

}  // namespace

GScalePageFilter::GScalePageFilter()
    : Persistable(OLCString(), nullptr, nullptr, 0, 0, kNoAddOnType, kNoAddOnProxies) {}

GScalePageFilter::GScalePageFilter(const OLCString& name, MPersistentObject* defaultState,
                                   MPersistentObject* attributes, const int32_t& id)
    : Persistable(name, defaultState, attributes, id, 0, kNoAddOnType, kNoAddOnProxies) {}

// The extra word is the version SaveOwnPart writes; the two have to change together.
uint32_t GScalePageFilter::StoredSize() const { return GPeripheral::StoredSize() + model::kWordBytes; }

template <class Medium>
void GScalePageFilter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GScalePageFilter::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  transform_ = GTransformAttribute();
  scale_ = 1.0f;
}

GCommandRef GScalePageFilter::OnPageStart(const GCommandRef& command) { return TakePageStart(*command.Get()); }

GCommandRef GScalePageFilter::OnPageContent(const GCommandRef& command) {
  ComposeInto(*command.Get(), transform_);
  return command;
}

void GScalePageFilter::ReadDocumentStart(GCommand& command) {
  transform_ = GTransformAttribute();
  scale_ = ScaleOf(command.GetState());
  if (scale_ != 1.0f) {
    active_ = 1;
    Enable();
  } else {
    Disable();
  }
}

// The page's own transform keeps its place on the paper and takes the scale; a page
// without one gets the scale alone.
GCommandRef GScalePageFilter::TakePageStart(GCommand& command) {
  transform_.SetScale({scale_, scale_});
  GTransformAttribute carried(transform_);
  {
    // The block ends this edit before WrapPageStart works on the same command.
    CommandStateEdit edit(command);
    if (MPersistentObject* state = edit.State()) {
      const std::optional<GTransformAttribute> scaled = geometry::ReplaceTransformIn(
          state, [this](const GTransformAttribute& current) { return ComposedTransform(current, transform_); });
      if (scaled) {
        carried = *scaled;
      } else {
        state->Add(new GTransformAttribute(transform_));
      }
    }
  }
  // The null command gets a copy of its own, so it shares no transform object with the page's
  // state.
  return WrapPageStart(&command, new GTransformAttribute(carried));
}

GPeripheral::PageScale GScalePageFilter::GetPageScale(MPersistentObject* jobSettings, MPersistentObject*, int32_t,
                                                      int32_t* mode) {
  if (ScalingSuppressed(mode)) return {0.0f, 0.0f};
  const float scale = ScaleOf(jobSettings);
  return {scale, scale};
}

uint32_t GScalePageFilter::GetPageFlags() { return active_ == 1 ? kScalingFlags : 0; }

// The header declares this instantiation extern, and the bodies of SaveOwnPart and RestoreOwnPart
// are visible only here.
template class PersistablePart<GScalePageFilter, GeometryFilter>;
