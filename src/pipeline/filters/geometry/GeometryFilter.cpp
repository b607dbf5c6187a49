#include "pipeline/filters/geometry/GeometryFilter.h"

#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GNullCommand.h"

void GeometryFilter::MergeCommandState(MPersistentObject*) {}

void GeometryFilter::ApplyChangedAttributes(const int32_t&) {}

bool GeometryFilter::CanScalePages() const { return true; }

GCommandRef GeometryFilter::WrapPageStart(GCommand* pageStart, GTransformAttribute* transform) {
  auto* bundle = new GGraphicBundle();
  bundle->Add(transform);
  GCommandRef composite(new GCommandComposite());
  pageStart->MakeOwnedCopy();
  composite->Add(pageStart);
  composite->Add(new GNullCommand(bundle, 0));
  return composite;
}
