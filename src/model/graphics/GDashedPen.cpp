/*
 * Stores, restores, compares and applies a pen that adds a dash pattern and a starting offset to
 * the pen base. The pattern is an owned array with a separate count, and the two are kept in step:
 * no array goes with a count of 0. The stored form is version, offset, count and values. Small
 * overloads hide the difference between streams and binary files, so the save and restore
 * templates serve both.
 */
#include "model/graphics/GDashedPen.h"

#include <algorithm>
#include <vector>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDashedPen>, GDashedPen::kClassId, "GDashedPen");

// Version, offset and count.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2 + 4;
constexpr uint32_t kDashBytes = 2;
// Values read per step: the pattern grows only as stored values actually arrive.
constexpr uint32_t kChunkValues = 4096;

// An empty pattern becomes null and not a zero-length array, which is the form the rest of the
// class expects.
std::unique_ptr<int16_t[]> CopyOf(const int16_t* values, uint32_t count) {
  if (values == nullptr || count == 0) return nullptr;
  auto copy = std::make_unique<int16_t[]>(count);
  std::copy(values, values + count, copy.get());
  return copy;
}

// The stream's read gives no result that is used here, so success is taken from its state
// afterwards; the file overload answers directly.
bool ReadDashes(OLInStream& stream, int16_t* to, uint32_t n) {
  stream.GetArray(to, n);
  return stream.IsGood();
}

bool ReadDashes(OLBinaryFile& file, int16_t* to, uint32_t n) { return file.ReadValues(to, n); }

void WriteDashes(OLOutStream& stream, const int16_t* values, uint32_t n) { stream.PutArray(values, n); }

void WriteDashes(OLBinaryFile& file, const int16_t* values, uint32_t n) { file.WriteValues(values, n); }

template <class Medium>
bool ReadStoredDashes(Medium& medium, uint32_t count, std::vector<int16_t>& dashes) {
  for (uint32_t done = 0; done < count;) {
    // A count of 10000 is read as 4096, 4096 and 1808 values. A huge count with few values behind
    // it fails at the first short step, before memory for the whole count is requested.
    const uint32_t n = std::min(kChunkValues, count - done);
    dashes.resize(size_t{done} + n);
    if (!ReadDashes(medium, dashes.data() + done, n)) return false;
    done += n;
  }
  return true;
}

}  // namespace

GDashedPen::GDashedPen(int16_t* dashes, uint32_t dashCount, int16_t width, GPaint* paint, int16_t dashOffset,
                       const int32_t& id)
    : Persistable(width, paint, id), dashes_(dashes), dashCount_(dashes == nullptr ? 0 : dashCount), dashOffset_(dashOffset) {}

// The count's initialiser looks at dashes_, which works because dashes_ is declared before
// dashCount_ in the class; members are initialised in declaration order.
GDashedPen::GDashedPen(const GDashedPen& other)
    : Persistable(other),
      dashes_(CopyOf(other.dashes_.get(), other.dashCount_)),
      dashCount_(dashes_ == nullptr ? 0 : other.dashCount_),
      dashOffset_(other.dashOffset_) {}

// Four dashes add 8 bytes to the base part and the fixed own part.
uint32_t GDashedPen::StoredSize() const { return GPen::StoredSize() + kOwnPartBytes + kDashBytes * dashCount_; }

template <class Medium>
void GDashedPen::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, dashOffset_);
  model::WriteField(medium, dashCount_);
  if (dashCount_ != 0) WriteDashes(medium, dashes_.get(), dashCount_);
}

// A stored count is believed only as far as values follow it; the pen keeps its pattern
// until all of them arrived.
template <class Medium>
void GDashedPen::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int16_t offset = 0;
  uint32_t count = 0;
  std::vector<int16_t> dashes;
  // The short-circuit chain keeps the stored order: offset, count, then values, with no read after
  // a failed one.
  if (!model::ReadField(medium, offset) || !model::ReadField(medium, count) ||
      !ReadStoredDashes(medium, count, dashes)) {
    model::FailRestore(medium);
    return;
  }
  // For a count of 0 CopyOf returns null, so array and count stay in step. The three members
  // change together, after the last read has succeeded.
  dashes_ = CopyOf(dashes.data(), count);
  dashCount_ = count;
  dashOffset_ = offset;
}

bool GDashedPen::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (!GPen::IsEquivalentTo(other)) return false;
  auto* pen = static_cast<const GDashedPen*>(other);
  // The count is compared first because std::equal takes its length from this pen alone; a shorter
  // pattern in the other would be overrun.
  return pen->dashCount_ == dashCount_ && pen->dashOffset_ == dashOffset_ &&
         std::equal(dashes_.get(), dashes_.get() + dashCount_, pen->dashes_.get());
}

uint16_t GDashedPen::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GDashedPen, GPen>;
