/*
 * Handles a pen's width and its shared paint. Saving writes the version, the width and then the
 * paint object, and restoring reads them in that order before it changes the pen. Comparison looks
 * at what the paints are, not at whether both pens point to the same one.
 */
#include "model/graphics/GPen.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPen>, GPen::kClassId, "GPen");

// Version and width.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2;

}  // namespace

GPen::GPen(int16_t width, GPaint* paint, const int32_t& id) : Persistable(id), width_(width), paint_(paint) {}

uint32_t GPen::StoredSize() const {
  // Declared before the sum so that it stays open while both the base size and the paint's
  // reference size are worked out.
  OLSaveTableScope table;
  return GGraphicAttribute::StoredSize() + kOwnPartBytes + model::ReferenceSize(paint_.Target());
}

template <class Medium>
void GPen::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, width_);
  // The paint may be null, and its target is passed on as it is.
  model::WriteObject(medium, paint_.Target());
}

template <class Medium>
void GPen::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int16_t width = 0;
  GCountedPtr paint;
  // Both values go into locals, so a failure in either leaves the old width and paint together.
  if (!model::ReadField(medium, width) || !model::RestoreHeldChild<GPaint>(medium, paint, true)) return;
  width_ = width;
  // After the swap the local holds the old paint and releases it on return.
  paint_.Swap(paint);
}

bool GPen::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  auto* pen = static_cast<const GPen*>(other);
  if (pen->width_ != width_) return false;
  const GPaint* mine = Paint();
  const GPaint* theirs = pen->Paint();
  // Two pens without paint match, a pen with paint never matches one without, and otherwise the
  // paint's own test decides.
  return mine == nullptr ? theirs == nullptr : theirs != nullptr && mine->IsEquivalentTo(theirs);
}

uint16_t GPen::KindId() const { return kClassId; }

uint16_t GPen::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

void GPen::SetWidth(int16_t width) { width_ = width; }

void GPen::SetPaint(GPaint* paint) { paint_.Reset(paint); }

int16_t GPen::Width() const { return width_; }

// The cast holds because the constructor, SetPaint and the restore put nothing but a GPaint into
// the pointer.
GPaint* GPen::Paint() const { return static_cast<GPaint*>(paint_.Target()); }

template class PersistablePart<GPen, GGraphicAttribute>;
