/*
 * Keeps a set of small numbers as a bit vector that grows when a number beyond it is set and never
 * shrinks on clearing. Lookups check the range before touching a bit, so a number beyond the
 * vector is simply not in the set. Saved form is the base part, a version word, the bit count and
 * then the bytes.
 */
#include "model/values/GCapabilities.h"

#include <algorithm>
#include <vector>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCapabilities>, GCapabilities::kClassId,
                                       "GCapabilities");

// Version and bit count.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GCapabilities::GCapabilities(const int32_t& id, uint32_t bitCount) : Persistable(id), bits_(bitCount) {}

GCapabilities::GCapabilities(const int32_t& id, uint32_t bitCount, uint16_t number) : GCapabilities(id, bitCount) {
  Set(number);
}

GCapabilities::GCapabilities(const int32_t& id, uint32_t bitCount, const uint16_t* numbers, uint16_t count)
    : GCapabilities(id, bitCount) {
  // An empty array has no largest element to read, so it leaves the clear bits as they are.
  if (numbers == nullptr || count == 0) return;
  const uint32_t largest = *std::max_element(numbers, numbers + count);
  // Grown once for the whole array, so that each SetBit below is in range: 8 bits with numbers 3
  // and 20 become 21 bits.
  if (largest >= BitCount()) bits_.Resize(largest + 1);
  for (uint16_t i = 0; i < count; ++i) bits_.SetBit(numbers[i]);
}

uint32_t GCapabilities::StoredSize() const {
  return MPersistentObject::StoredSize() + kOwnPartBytes + bits_.ByteCount();
}

template <class Medium>
void GCapabilities::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, bits_.BitCount());
  model::WriteBytes(medium, bits_.Bytes(), bits_.ByteCount());
}

// A stored bit count of 0 ends the record and keeps the present set; any other count is
// believed only as far as its bytes follow, and the set changes only when all arrived.
template <class Medium>
void GCapabilities::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t bitCount = 0;
  if (!model::ReadField(medium, bitCount) || bitCount == 0) return;
  std::vector<uint8_t> bytes;
  // Rounds up to whole bytes, 21 bits taking 3, in 64 bits so that a count near the 32-bit limit
  // does not wrap to a small size.
  if (!model::ReadBytes(medium, (uint64_t{bitCount} + 7) / 8, bytes)) return;
  bits_ = OLBitVector(bytes.data(), bitCount);
}

bool GCapabilities::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* capabilities = dynamic_cast<const GCapabilities*>(other);
  // The lengths must agree too: number 3 alone in 8 bits is not equivalent to number 3 alone in
  // 16.
  return capabilities != nullptr && capabilities->bits_.BitCount() == bits_.BitCount() &&
         capabilities->bits_.Equals(bits_);
}

void GCapabilities::Set(uint16_t number) {
  // The largest number, 65535, needs 65536 bits, which is more than 16 bits can count.
  if (number >= BitCount()) bits_.Resize(uint32_t{number} + 1);
  bits_.SetBit(number);
}

void GCapabilities::Clear(uint16_t number) {
  if (number < BitCount()) bits_.ClearBit(number);
}

void GCapabilities::ClearList(const uint16_t* numbers, uint16_t count) {
  if (numbers == nullptr) return;
  std::for_each(numbers, numbers + count, [this](uint16_t number) { Clear(number); });
}

bool GCapabilities::IsSet(uint16_t number) const { return number < BitCount() && bits_.TestBit(number); }

bool GCapabilities::AllInRange(const uint16_t* numbers, uint16_t count) const {
  // A null array passes whatever its count, as an empty one does; AllSet does the same, while
  // AnySet answers false for both.
  if (numbers == nullptr) return true;
  return std::all_of(numbers, numbers + count, [this](uint16_t number) { return number < BitCount(); });
}

bool GCapabilities::AllSet(const uint16_t* numbers, uint16_t count) const {
  if (numbers == nullptr) return true;
  // A number beyond the vector makes this false, since IsSet answers false for it.
  return std::all_of(numbers, numbers + count, [this](uint16_t number) { return IsSet(number); });
}

bool GCapabilities::AnySet(const uint16_t* numbers, uint16_t count) const {
  if (numbers == nullptr) return false;
  return std::any_of(numbers, numbers + count, [this](uint16_t number) { return IsSet(number); });
}

// Matches the extern declaration in the header, and stands after the save and restore templates so
// that their definitions are visible to it.
template class PersistablePart<GCapabilities, MPersistentObject>;
