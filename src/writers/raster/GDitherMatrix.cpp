/*
 * Keeps a grid of dither thresholds in one vector, row after row, with the keys a job picks it by,
 * and stores and restores both. GetRow serves a row rotated to a phase and places the cursor that
 * NextThreshold then steps along. FindDitherMatrix scans a mixed list of objects for the next
 * matrix that fits. The index arithmetic relies on the vector holding exactly width times height
 * bytes, which the constructors and the restore establish.
 */
#include "writers/raster/GDitherMatrix.h"

#include <algorithm>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDitherMatrix>, GDitherMatrix::kClassId,
                                       "GDitherMatrix");

// Version, width, height, x resolution, download flag, y resolution, bits per pixel,
// quality selector and resolution level.
constexpr uint32_t kOwnPartBytes = 22;
// The first versions that store the thresholds, the download flag and the remaining keys.
constexpr uint32_t kFirstThresholdVersion = 1;
// Each version adds to the ones below it: a version-2 record has the thresholds and the download
// flag but none of the remaining keys.
constexpr uint32_t kFirstDownloadVersion = 2;
constexpr uint32_t kFirstKeyVersion = 3;

// Both values match when equal or when either is 0 (matches any).
bool KeyMatches(int32_t wanted, int32_t offered) { return wanted == offered || wanted == 0 || offered == 0; }

}  // namespace

// The three keys left at 0 match whatever bits per pixel, quality or level is asked for. An
// economy search still passes such a matrix over, because it insists on level -1.
GDitherMatrix::GDitherMatrix(uint8_t width, uint8_t height, std::span<const uint8_t> thresholds, uint16_t resolution)
    : GDitherMatrix(width, height, thresholds, resolution, resolution, 0, 0, 0) {}

GDitherMatrix::GDitherMatrix(uint8_t width, uint8_t height, std::span<const uint8_t> thresholds,
                             uint16_t xResolution, uint16_t yResolution, uint8_t bitsPerPixel,
                             uint8_t qualitySelector, int16_t resolutionLevel)
    : fields_{width,          height,          std::vector<uint8_t>(size_t{width} * height, 0),
              xResolution,    yResolution,     bitsPerPixel,
              qualitySelector, resolutionLevel, 0} {
  // The vector already has its full size, filled with 0. A short span therefore leaves the
  // remaining thresholds at 0, and surplus bytes are dropped.
  std::copy_n(thresholds.begin(), std::min(thresholds.size(), fields_.thresholds.size()), fields_.thresholds.begin());
}

// The cursor is copied too, so NextThreshold on the copy goes on from the same place.
GDitherMatrix& GDitherMatrix::operator=(const GDitherMatrix& other) {
  if (this == &other) return *this;
  MPersistentObject::operator=(other);
  fields_ = other.fields_;
  cursorRow_ = other.cursorRow_;
  cursorColumn_ = other.cursorColumn_;
  return *this;
}

// Must change together with SaveOwnPart. The thresholds take a byte each, so an 8 x 8 matrix adds
// 22 + 64 = 86 bytes to the base part.
uint32_t GDitherMatrix::StoredSize() const {
  return MPersistentObject::StoredSize() + kOwnPartBytes + static_cast<uint32_t>(fields_.thresholds.size());
}

// The class id test is what permits the cast. The download flag takes part in the comparison, the
// cursor does not.
bool GDitherMatrix::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() &&
         static_cast<const GDitherMatrix*>(other)->fields_ == fields_;
}

template <class Medium>
void GDitherMatrix::SaveOwnPart(Medium& medium) const {
  // The order must stay that of RestoreOwnPart: the version-1 fields, then the download flag, then
  // the version-3 keys. That is why the y resolution stands apart from the x resolution.
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, fields_.width);
  model::WriteField(medium, fields_.height);
  model::WriteFields(medium, fields_.thresholds.data(), static_cast<uint32_t>(fields_.thresholds.size()));
  model::WriteField(medium, fields_.xResolution);
  model::WriteField(medium, fields_.downloadFlag);
  model::WriteField(medium, fields_.yResolution);
  // Widened to 16 bits here and below because the restore reads both back as int16_t.
  model::WriteField(medium, static_cast<int16_t>(fields_.bitsPerPixel));
  model::WriteField(medium, static_cast<int16_t>(fields_.qualitySelector));
  model::WriteField(medium, fields_.resolutionLevel);
}

// Reads into a copy of the fields and takes it over only when every field of the stored
// version arrived; what an older version does not store keeps its value (a version-1
// record sets the y resolution to the x resolution). A side beyond an 8-bit count fails
// the restore before anything is allocated for it.
template <class Medium>
void GDitherMatrix::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version)) return;
  Fields read = fields_;
  if (version >= kFirstThresholdVersion) {
    if (!model::ReadField(medium, read.width) || !model::ReadField(medium, read.height)) return;
    // The sides are signed, so a negative one has to be refused before the cast to size_t could
    // turn it into an enormous count.
    if (read.width < 0 || read.width > kMaximumSide || read.height < 0 || read.height > kMaximumSide) {
      model::FailRestore(medium);
      return;
    }
    read.thresholds.assign(size_t(read.width) * size_t(read.height), 0);
    if (!model::ReadFields(medium, read.thresholds.data(), static_cast<uint32_t>(read.thresholds.size())) ||
        !model::ReadField(medium, read.xResolution)) {
      return;
    }
    // Stands in for versions 1 and 2; a version-3 record overwrites it below.
    read.yResolution = read.xResolution;
  }
  if (version >= kFirstDownloadVersion && !model::ReadField(medium, read.downloadFlag)) return;
  if (version >= kFirstKeyVersion) {
    int16_t bitsPerPixel = 0;
    int16_t qualitySelector = 0;
    if (!model::ReadField(medium, read.yResolution) || !model::ReadField(medium, bitsPerPixel) ||
        !model::ReadField(medium, qualitySelector) || !model::ReadField(medium, read.resolutionLevel)) {
      return;
    }
    read.bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    read.qualitySelector = static_cast<uint8_t>(qualitySelector);
  }
  fields_ = std::move(read);
  // The restored matrix may have fewer rows or columns than the old one, so the old cursor could
  // lie outside it.
  cursorRow_ = 0;
  cursorColumn_ = 0;
}

uint8_t GDitherMatrix::ThresholdAt(uint32_t row, uint32_t column) const {
  if (row >= Height() || column >= Width()) return 0;
  return fields_.thresholds[size_t{row} * Width() + column];
}

void GDitherMatrix::SetThresholdAt(uint32_t row, uint32_t column, uint8_t value) {
  if (row < Height() && column < Width()) fields_.thresholds[size_t{row} * Width() + column] = value;
}

size_t GDitherMatrix::CopyThresholds(std::span<uint8_t> destination, uint8_t rowLength, uint8_t rowCount) const {
  // The copy is one unbroken run that takes no account of the matrix's own width: from a 4 x 4
  // matrix, a row length of 2 and a row count of 2 give the first four thresholds of row 0.
  const size_t count = std::min({size_t{rowLength} * rowCount, fields_.thresholds.size(), destination.size()});
  std::copy_n(fields_.thresholds.begin(), count, destination.begin());
  return count;
}

bool GDitherMatrix::GetRow(std::span<uint8_t> destination, uint32_t xPhase, uint32_t row) {
  const uint32_t width = Width();
  // Tested before anything changes, so a refused call also leaves the cursor where it was.
  if (row >= Height() || destination.size() < width) return false;
  const uint8_t* thresholds = &fields_.thresholds[size_t{row} * width];
  // With width 4 and xPhase 3 the columns come out as 3, 0, 1, 2.
  for (uint32_t i = 0; i < width; ++i) destination[i] = thresholds[(xPhase + i) % width];
  cursorRow_ = row;
  cursorColumn_ = 0;
  return true;
}

uint8_t GDitherMatrix::NextThreshold() {
  // The width test also guards the modulo below against dividing by zero.
  if (Width() == 0 || cursorRow_ >= Height()) return 0;
  const uint8_t threshold = ThresholdAt(cursorRow_, cursorColumn_);
  // Only the column moves; going on to another row takes a call of GetRow.
  cursorColumn_ = (cursorColumn_ + 1) % Width();
  return threshold;
}

GDitherMatrix* FindDitherMatrix(uint16_t xResolution, uint16_t yResolution, uint8_t bitsPerPixel,
                                uint8_t qualitySelector, int16_t resolutionLevel,
                                std::span<const GCountedPtr> list, int32_t position, bool economy, int32_t* found) {
  // Passing the index found last as the position continues the search behind it. Positions below
  // -1 start at the first entry.
  for (size_t i = static_cast<size_t>(std::max(position + 1, 0)); i < list.size(); ++i) {
    MPersistentObject* entry = list[i].Target();
    if (entry == nullptr || !entry->IsDerivedFrom(GDitherMatrix::kClassId)) continue;
    auto* matrix = static_cast<GDitherMatrix*>(entry);
    // With the economy flag the level asked for is ignored. Without it, asking for level 0 also
    // accepts an economy matrix, since 0 matches any level.
    const bool levelMatches = economy ? matrix->ResolutionLevel() == GDitherMatrix::kEconomyLevel
                                      : KeyMatches(resolutionLevel, matrix->ResolutionLevel());
    if (matrix->XResolution() == xResolution && matrix->YResolution() == yResolution &&
        KeyMatches(bitsPerPixel, matrix->BitsPerPixel()) && KeyMatches(qualitySelector, matrix->QualitySelector()) &&
        levelMatches) {
      // Written only on a match; when the search fails the caller's value stays as it was.
      if (found != nullptr) *found = static_cast<int32_t>(i);
      return matrix;
    }
  }
  return nullptr;
}

// The header declares this instantiation extern, so it has to be made here, where SaveOwnPart and
// RestoreOwnPart are defined.
template class PersistablePart<GDitherMatrix, MPersistentObject>;
