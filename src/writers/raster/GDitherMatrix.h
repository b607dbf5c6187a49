#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// A threshold matrix for ordered dithering, repeated over the page: a pixel is lit when
// its grey level is at least the threshold at its place. It carries the keys a writer
// picks the job's matrix by (resolutions, bits per pixel, quality, resolution level) and
// whether the writer downloads it to the printer.
class GDitherMatrix : public Persistable<GDitherMatrix, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 774;
  static constexpr uint32_t kVersion = 3;
  // Width and height are 8-bit counts.
  static constexpr int32_t kMaximumSide = 255;
  // The resolution level of a matrix meant for economy mode.
  static constexpr int16_t kEconomyLevel = -1;

  GDitherMatrix() = default;
  // The thresholds hold width x height bytes, row after row.
  GDitherMatrix(uint8_t width, uint8_t height, std::span<const uint8_t> thresholds, uint16_t resolution);
  GDitherMatrix(uint8_t width, uint8_t height, std::span<const uint8_t> thresholds, uint16_t xResolution,
                uint16_t yResolution, uint8_t bitsPerPixel, uint8_t qualitySelector, int16_t resolutionLevel);
  GDitherMatrix(const GDitherMatrix& other) = default;
  GDitherMatrix& operator=(const GDitherMatrix& other);
  ~GDitherMatrix() override = default;

  uint32_t StoredSize() const override;
  // Same class, thresholds and keys.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  uint8_t Width() const { return static_cast<uint8_t>(fields_.width); }
  uint8_t Height() const { return static_cast<uint8_t>(fields_.height); }
  uint16_t XResolution() const { return fields_.xResolution; }
  uint16_t YResolution() const { return fields_.yResolution; }
  uint8_t BitsPerPixel() const { return fields_.bitsPerPixel; }
  uint8_t QualitySelector() const { return fields_.qualitySelector; }
  int16_t ResolutionLevel() const { return fields_.resolutionLevel; }
  int32_t DownloadFlag() const { return fields_.downloadFlag; }
  void SetDownloadFlag(int32_t flag) { fields_.downloadFlag = flag; }

  // 0 outside the matrix.
  uint8_t ThresholdAt(uint32_t row, uint32_t column) const;
  // Ignored outside the matrix.
  void SetThresholdAt(uint32_t row, uint32_t column, uint8_t value);
  // Copies the first rowLength x rowCount thresholds (as many as the matrix and the
  // destination hold) and answers the bytes copied.
  size_t CopyThresholds(std::span<uint8_t> destination, uint8_t rowLength, uint8_t rowCount) const;
  // Writes the row rotated left by xPhase: destination[i] = row[(xPhase + i) mod width].
  // False, with nothing written, for a row outside the matrix or a destination shorter
  // than the width. The row becomes the one NextThreshold walks.
  [[nodiscard]] bool GetRow(std::span<uint8_t> destination, uint32_t xPhase, uint32_t row);
  // The threshold under the cursor of the row chosen last, moving right and wrapping to
  // its first column; 0 for an empty matrix.
  uint8_t NextThreshold();

 private:
  friend class PersistablePart<GDitherMatrix, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // The stored fields.
  struct Fields {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> thresholds;
    uint16_t xResolution = 0;
    uint16_t yResolution = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t qualitySelector = 0;
    int16_t resolutionLevel = 0;
    int32_t downloadFlag = 0;
    bool operator==(const Fields&) const = default;
  };

  Fields fields_;
  // The cursor of NextThreshold.
  uint32_t cursorRow_ = 0;
  uint32_t cursorColumn_ = 0;
};

extern template class PersistablePart<GDitherMatrix, MPersistentObject>;

// The first matrix after `position` (an index into the list; -1 before the first entry)
// whose resolutions equal the ones asked for and whose bits per pixel and quality
// selector match (equal, or either of the two 0); with the economy flag its resolution
// level must be the economy level, otherwise its level must match the same way. Entries
// that are no dither matrix are passed over. Null when the list ends first; `found`,
// when given, receives the index of the match.
GDitherMatrix* FindDitherMatrix(uint16_t xResolution, uint16_t yResolution, uint8_t bitsPerPixel,
                                uint8_t qualitySelector, int16_t resolutionLevel,
                                std::span<const GCountedPtr> list, int32_t position, bool economy,
                                int32_t* found = nullptr);
