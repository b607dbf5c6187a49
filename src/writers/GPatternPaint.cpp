/*
 * Stores, compares and applies a paint made of an embedded bitmap and two flags. The templates for
 * the own part serve both storage media, and the base class machinery calls them through the
 * instantiation at the end. Applying the paint hands it to a page-description device.
 */
#include "writers/GPatternPaint.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPatternPaint>, GPatternPaint::kClassId,
                                       "GPatternPaint");

// Version and the two flags.
constexpr uint32_t kFixedOwnPartBytes = 3 * model::kWordBytes;

}  // namespace

GPatternPaint::GPatternPaint(const GBitmap& bitmap, int32_t scaleToDevice, int32_t keepCellSize)
    : bitmap_(bitmap), scaleToDevice_(scaleToDevice), keepCellSize_(keepCellSize) {}

uint32_t GPatternPaint::StoredSize() const {
  // Declared first so that it stays in place while both the base size and the bitmap's size are
  // worked out.
  OLSaveTableScope table;
  return GPaint::StoredSize() + kFixedOwnPartBytes + model::ReferenceSize(&bitmap_);
}

template <class Medium>
void GPatternPaint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &bitmap_);
  model::WriteField(medium, scaleToDevice_);
  model::WriteField(medium, keepCellSize_);
}

// The bitmap is restored in place: the restore may refer back to it by address.
template <class Medium>
void GPatternPaint::RestoreOwnPart(Medium& medium) {
  // The version comes first, then the bitmap and the two flags, in the order SaveOwnPart writes
  // them.
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t scaleToDevice = 0;
  int32_t keepCellSize = 0;
  if (!model::RestoreObjectInto(medium, &bitmap_) || !model::ReadField(medium, scaleToDevice) ||
      !model::ReadField(medium, keepCellSize)) {
    return;
  }
  // The flags pass through locals and change together, once both have been read.
  scaleToDevice_ = scaleToDevice;
  keepCellSize_ = keepCellSize;
}

bool GPatternPaint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GPaint::IsEquivalentTo(other)) return false;
  // The class id comparison above is what permits the unchecked cast.
  auto* paint = static_cast<const GPatternPaint*>(other);
  return bitmap_.IsEquivalentTo(&paint->bitmap_) && scaleToDevice_ == paint->scaleToDevice_ && keepCellSize_ == paint->keepCellSize_;
}

uint16_t GPatternPaint::ApplyAsPen(GPeripheral* peripheral) {
  // The cast gives null for a null peripheral as well as for one of another kind, and both answer
  // 0. The device receives this paint itself, not a copy.
  auto* device = dynamic_cast<GPageDescriptionDevice*>(peripheral);
  return device == nullptr ? 0 : device->SetPenPaint(this);
}

uint16_t GPatternPaint::ApplyAsBrush(GPeripheral* peripheral) {
  auto* device = dynamic_cast<GPageDescriptionDevice*>(peripheral);
  return device == nullptr ? 0 : device->SetBrushPaint(this);
}

// The header declares this instantiation extern, so other sources rely on the one made here. It
// belongs in this source because the bodies of SaveOwnPart and RestoreOwnPart are defined here.
template class PersistablePart<GPatternPaint, GPaint>;
