/*
 * Holds per-character x and y advances and can derive them from advances along a turned baseline.
 * Both constructors, Set and restoring keep one rule: an array is either absent, meaning all
 * zeros, or exactly count_ long. StoredSize relies on that rule, and saving writes the count first
 * so that restoring knows how many values follow each presence flag.
 */
#include "writers/fonts/text/GTextEscapements.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "writers/fonts/GAngle.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTextEscapements>, GTextEscapements::kClassId,
                                       "GTextEscapements");

// Version, count and the two presence flags.
constexpr uint32_t kFixedOwnPartBytes = model::kWordBytes + 2 + 2 * model::kWordBytes;
constexpr int32_t kPresent = 1;

// An absent array stays absent and is not filled with zeros.
GTextEscapements::Advances Fitted(GTextEscapements::Advances advances, uint16_t count) {
  if (advances) advances->resize(count, 0);
  return advances;
}

std::vector<int16_t> Negated(std::span<const int16_t> advances) {
  std::vector<int16_t> negated;
  negated.reserve(advances.size());
  for (int16_t advance : advances) negated.push_back(static_cast<int16_t>(-advance));
  return negated;
}

// A value rounded as the offsets along a turned baseline are: half up, then toward zero.
int32_t Rounded(double value) { return static_cast<int32_t>(value); }

template <class Medium>
void WriteAdvances(Medium& medium, const GTextEscapements::Advances& advances) {
  // An absent array costs only its flag. The length is not written here, since the reader takes it
  // from the count stored before both arrays.
  model::WriteField(medium, advances ? kPresent : 0);
  if (advances) model::WriteFields(medium, advances->data(), static_cast<uint32_t>(advances->size()));
}

template <class Medium>
[[nodiscard]] bool ReadAdvances(Medium& medium, uint16_t count, GTextEscapements::Advances& advances) {
  int32_t present = 0;
  if (!model::ReadField(medium, present)) return false;
  // A zero flag is a successful read that leaves the array absent.
  if (present == 0) return true;
  std::vector<int16_t> read(count);
  if (!model::ReadFields(medium, read.data(), count)) return false;
  advances = std::move(read);
  return true;
}

}  // namespace

GTextEscapements::GTextEscapements(Advances x, Advances y, uint16_t count)
    : x_(Fitted(std::move(x), count)), y_(Fitted(std::move(y), count)), count_(count) {}

GTextEscapements::GTextEscapements(const GAngle& angle, std::span<const int16_t> advances)
    : count_(static_cast<uint16_t>(std::min<size_t>(advances.size(), 0xFFFF))) {
  // Advances beyond the 65535 that the 16-bit count can hold are dropped.
  advances = advances.first(count_);
  const float degrees = angle.Value();
  // On the four axes the advances are copied or negated without rounding, and the other array
  // stays absent. At 90 degrees they go to negative y, the same sign the general case gives
  // through the negated sine.
  if (degrees == 0.0F) {
    x_ = std::vector<int16_t>(advances.begin(), advances.end());
  } else if (degrees == 90.0F) {
    y_ = Negated(advances);
  } else if (degrees == 180.0F) {
    x_ = Negated(advances);
  } else if (degrees == 270.0F) {
    y_ = std::vector<int16_t>(advances.begin(), advances.end());
  } else {
    // The total is kept signed, so that advances running backwards turn the right way.
    const double sine = angle.Sine();
    const double cosine = angle.Cosine();
    std::vector<int16_t> x(count_);
    std::vector<int16_t> y(count_);
    // At most 65535 advances of 16 bits each are added, so the running total fits in 32 bits.
    int32_t total = 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
    for (uint32_t i = 0; i < count_; ++i) {
      total += advances[i];
      // Each offset is the difference between two rounded positions, so rounding errors do not
      // pile up. Three advances of 11 at 45 degrees reach x positions 7.78, 15.56 and 23.33,
      // rounded to 8, 16 and 23, giving offsets 8, 8 and 7. Rounding each advance alone would end
      // at 24.
      const int32_t atX = Rounded(total * cosine + 0.5);
      const int32_t atY = Rounded(-(total * sine + 0.5));
      x[i] = static_cast<int16_t>(atX - previousX);
      y[i] = static_cast<int16_t>(atY - previousY);
      previousX = atX;
      previousY = atY;
    }
    x_ = std::move(x);
    y_ = std::move(y);
  }
}

void GTextEscapements::Set(Advances& advances, uint32_t i, int16_t value) {
  if (!advances) {
    // A zero needs no array, because an absent one already reads as zero.
    if (value == 0) return;
    advances = std::vector<int16_t>(count_, 0);
  }
  if (i < advances->size()) (*advances)[i] = value;
}

uint32_t GTextEscapements::StoredSize() const {
  // Each present array takes two bytes a character: five characters with only x advances add 10
  // bytes.
  const uint32_t arrays = (x_ ? 2u * count_ : 0) + (y_ ? 2u * count_ : 0);
  return MPersistentObject::StoredSize() + kFixedOwnPartBytes + arrays;
}

template <class Medium>
void GTextEscapements::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, count_);
  WriteAdvances(medium, x_);
  WriteAdvances(medium, y_);
}

template <class Medium>
void GTextEscapements::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint16_t count = 0;
  Advances x;
  Advances y;
  // The order must match SaveOwnPart. Everything is read into locals, so a failure part way leaves
  // the count and both arrays as they were and still in step.
  if (!model::ReadField(medium, count) || !ReadAdvances(medium, count, x) || !ReadAdvances(medium, count, y)) return;
  x_ = std::move(x);
  y_ = std::move(y);
  count_ = count;
}

bool GTextEscapements::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !MPersistentObject::IsEquivalentTo(other)) return false;
  auto* escapements = static_cast<const GTextEscapements*>(other);
  // An absent array and one filled with zeros count as different here, although XAdvance and
  // YAdvance read the same from both.
  return count_ == escapements->count_ && x_ == escapements->x_ && y_ == escapements->y_;
}

// The save and restore templates are defined only in this source file, so the instantiation that
// uses them has to be here; the header declares it extern.
template class PersistablePart<GTextEscapements, MPersistentObject>;
