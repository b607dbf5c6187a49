/*
 * Keeps a paper size as two numbers plus the unit they are in, and converts on demand. Sizes given
 * in dots enter through 1/100 inch, and sizes asked for in dots leave through 1/10000 inch; other
 * conversions go through SizeIn. Save, restore and the stored size must agree on the same fields
 * in the same order.
 */
#include "model/media/GCustomMediaSize.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCustomMediaSize>, GCustomMediaSize::kClassId,
                                       "GCustomMediaSize");

// Version, media code, name length, unit, width, height.
constexpr uint32_t kOwnPartBytes = 4 + 2 + 4 + 4 + 4 + 4;

constexpr uint64_t kHundredths = 100;
constexpr uint64_t kTenThousandths = 10000;

// The 64-bit constant widens the product, which would overflow 32 bits above 42949672 dots. 2550
// dots at 300 dpi give 850; 1000 dots at 600 dpi give 166, the fraction cut off.
uint32_t HundredthsFromDots(uint32_t dots, uint16_t resolution) {
  return resolution == 0 ? 0 : static_cast<uint32_t>(dots * kHundredths / resolution);
}

// Also multiplied in 64 bits and truncated: 82677 (about 8.27 inches) at 300 dpi is 2480.31, so
// 2480 dots.
uint32_t DotsFromTenThousandths(uint32_t value, uint16_t resolution) {
  return static_cast<uint32_t>(value * uint64_t{resolution} / kTenThousandths);
}

}  // namespace

GCustomMediaSize::GCustomMediaSize(int16_t mediaCode, const OLCString& name, int32_t unit, uint32_t width,
                                   uint32_t height, const int32_t& id)
    : Persistable(id), mediaCode_(mediaCode), name_(name), unit_(unit), size_{width, height} {}

GCustomMediaSize::GCustomMediaSize(int16_t mediaCode, const OLCString& name, uint16_t xResolution,
                                   uint16_t yResolution, int32_t unit, uint32_t widthInDots, uint32_t heightInDots,
                                   const int32_t& id)
    : Persistable(id),
      mediaCode_(mediaCode),
      name_(name),
      unit_(kHundredthsOfInch),
      size_{HundredthsFromDots(widthInDots, xResolution), HundredthsFromDots(heightInDots, yResolution)} {
  // The size was set up in 1/100 inch with unit_ to match, which SetUnit needs as its starting
  // point.
  SetUnit(unit);
}

uint32_t GCustomMediaSize::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes + name_.Length(); }

template <class Medium>
void GCustomMediaSize::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, mediaCode_);
  model::WriteField(medium, name_);
  model::WriteField(medium, unit_);
  model::WriteField(medium, size_.width);
  model::WriteField(medium, size_.height);
}

template <class Medium>
void GCustomMediaSize::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  // Only the exact version is read; a record of another version leaves the object as it was.
  if (!model::ReadVersionWord(medium, version) || version != kVersion) return;
  int16_t mediaCode = 0;
  OLCString name;
  int32_t unit = 0;
  MediaSizePair size;
  if (!(model::ReadField(medium, mediaCode) && model::ReadField(medium, name) && model::ReadField(medium, unit) && model::ReadField(medium, size.width) &&
        model::ReadField(medium, size.height))) {
    return;
  }
  mediaCode_ = mediaCode;
  name_ = name;
  unit_ = unit;
  size_ = size;
}

bool GCustomMediaSize::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* custom = dynamic_cast<const GCustomMediaSize*>(other);
  if (custom == nullptr || custom->mediaCode_ != mediaCode_ || !(custom->name_ == name_)) return false;
  // Numbers in different units cannot be compared directly: 850 in 1/100 inch and 215900
  // micrometres are both 8.5 inches.
  if (custom->unit_ == unit_) return custom->size_ == size_;
  return custom->SizeIn(kMicrometre) == SizeIn(kMicrometre);
}

uint16_t GCustomMediaSize::ApplyTo(GPeripheral*) { return 0; }

void GCustomMediaSize::SetUnitAndSize(int32_t unit, const MediaSizePair& size) {
  unit_ = unit;
  size_ = size;
}

void GCustomMediaSize::SetUnit(int32_t unit) {
  // The size must be converted before unit_ changes, because SizeIn takes unit_ as the source
  // unit. In the other order the old numbers would be converted from the new unit to itself.
  size_ = SizeIn(unit);
  unit_ = unit;
}

MediaSizePair GCustomMediaSize::SizeIn(int32_t unit) const { return ConvertMediaUnits(size_, unit_, unit); }

MediaSizePair GCustomMediaSize::SizeInDots(uint16_t xResolution, uint16_t yResolution) const {
  const MediaSizePair size = SizeIn(kTenThousandthsOfInch);
  return {DotsFromTenThousandths(size.width, xResolution), DotsFromTenThousandths(size.height, yResolution)};
}

template class PersistablePart<GCustomMediaSize, GAttribute>;
