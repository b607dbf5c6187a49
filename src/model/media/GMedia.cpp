/*
 * Stores, compares and measures one paper size, whose values sit together in a single Fields
 * struct. Because of that, a restore can fill a separate struct and put it in place with one
 * assignment, and equivalence is one comparison. The save and restore templates must name the
 * fields in the same order, and StoredSize must count the same bytes. The geometry methods derive
 * their results from size, origin and extent on each call, so nothing derived is kept.
 */
#include "model/media/GMedia.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GMedia>, GMedia::kClassId, "GMedia");

// Version, three string lengths, six coordinates, rotation, resolutions and auxiliary
// code, media code.
constexpr uint32_t kOwnPartBytes = 4 + 12 + 12 + 4 + 6 + 2;

constexpr uint32_t kFullTurn = 360;

// Keeps the low 16 bits and reads them as signed: 40000 becomes 40000 - 65536 = -25536.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace

GMedia::GMedia() : Persistable(attr::kMedia) {}

// The braces fill Fields by position, so their order is that of the struct and not of the
// parameters; a field added or moved there has to be matched here.
GMedia::GMedia(const char* name, const GPoint& size, const GPoint& printableExtent, const GPoint& printableOrigin,
               int32_t rotation, int16_t mediaCode, uint16_t xResolution, uint16_t yResolution, const int32_t& id,
               uint16_t auxCode, const char* auxName, const char* mediaType)
    : Persistable(id),
      fields_{OLCString(name), size,      printableExtent,     printableOrigin,      rotation, xResolution,
              yResolution,     auxCode,   OLCString(auxName), OLCString(mediaType), mediaCode} {}

uint32_t GMedia::StoredSize() const {
  // The fixed part is 40 bytes, so texts of 6, 0 and 5 characters give 51 bytes beyond the base
  // part.
  return GAttribute::StoredSize() + kOwnPartBytes + fields_.name.Length() + fields_.auxName.Length() +
         fields_.mediaType.Length();
}

template <class Medium>
void GMedia::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, fields_.name);
  for (const GPoint* point : {&fields_.size, &fields_.printableExtent, &fields_.printableOrigin}) {
    model::WriteField(medium, point->x);
    model::WriteField(medium, point->y);
  }
  model::WriteField(medium, fields_.rotation);
  model::WriteField(medium, fields_.xResolution);
  model::WriteField(medium, fields_.yResolution);
  model::WriteField(medium, fields_.auxCode);
  model::WriteField(medium, fields_.auxName);
  model::WriteField(medium, fields_.mediaType);
  model::WriteField(medium, fields_.mediaCode);
}

// Another version leaves every media field as it was; so do data that end early.
template <class Medium>
void GMedia::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version) || version != kVersion) return;
  Fields fields;
  if (!model::ReadField(medium, fields.name)) return;
  for (GPoint* point : {&fields.size, &fields.printableExtent, &fields.printableOrigin}) {
    if (!model::ReadField(medium, point->x) || !model::ReadField(medium, point->y)) return;
  }
  // The chain runs from left to right in the order of saving and stops at the first read that
  // fails, before the assignment.
  if (model::ReadField(medium, fields.rotation) && model::ReadField(medium, fields.xResolution) && model::ReadField(medium, fields.yResolution) &&
      model::ReadField(medium, fields.auxCode) && model::ReadField(medium, fields.auxName) && model::ReadField(medium, fields.mediaType) &&
      model::ReadField(medium, fields.mediaCode)) {
    fields_ = fields;
  }
}

bool GMedia::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* media = dynamic_cast<const GMedia*>(other);
  return media != nullptr && media->fields_ == fields_;
}

uint16_t GMedia::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

void GMedia::PrintableRect(GRect& rect) const {
  const GPoint end = PrintableEnd();
  rect = GRect{fields_.printableOrigin.x, fields_.printableOrigin.y, end.x, end.y};
}

GPoint GMedia::PrintableEnd() const {
  const GPoint& origin = fields_.printableOrigin;
  const GPoint& extent = fields_.printableExtent;
  // The sums are formed as int and then cut to 16 bits: origin 100 and extent 4900 end at 5000.
  return GPoint(Wrap16(origin.x + extent.x), Wrap16(origin.y + extent.y));
}

GPoint GMedia::FarMargins() const {
  const GPoint& size = fields_.size;
  const GPoint& origin = fields_.printableOrigin;
  const GPoint& extent = fields_.printableExtent;
  // A width of 5100 with extent 4900 and origin 100 leaves a right margin of 100.
  return GPoint(Wrap16(size.x - extent.x - origin.x), Wrap16(size.y - extent.y - origin.y));
}

// A negative angle is first raised by enough full turns to make it non-negative; the
// arithmetic is unsigned, so even the most negative angle wraps to the right value.
int32_t NormalizeDegrees(int32_t degrees) {
  uint32_t angle = static_cast<uint32_t>(degrees);
  // For -90 the difference wraps to 449, and 449 / 360 = 1 turn is added, giving 270; for -360 it
  // is 719, again one turn, giving 0.
  if (degrees < 0) angle += kFullTurn * ((359u - angle) / kFullTurn);
  return static_cast<int32_t>(angle % kFullTurn);
}

template class PersistablePart<GMedia, GAttribute>;
