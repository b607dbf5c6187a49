#pragma once

#include <cstdint>

#include "model/bitmaps/GBitmap.h"
#include "model/core/Embedded.h"
#include "model/core/Persistable.h"
#include "model/graphics/GPaint.h"

// A paint that tiles a small bitmap: set as the pen or brush source of a page-description
// device, which defines the pattern in the printer. A paint without a bitmap paints
// nothing. The first flag asks the writer to enlarge the pattern to the device
// resolution; the second keeps the cell at the bitmap's size (and makes the pattern
// transparent where the writer can).
class GPatternPaint : public Persistable<GPatternPaint, GPaint> {
 public:
  static constexpr uint16_t kClassId = 153;
  static constexpr uint32_t kVersion = 1;

  GPatternPaint() = default;
  GPatternPaint(const GBitmap& bitmap, int32_t scaleToDevice, int32_t keepCellSize);
  // Shares the bitmap's pixel store.
  GPatternPaint(const GPatternPaint& other) = default;
  GPatternPaint& operator=(const GPatternPaint&) = delete;

  uint32_t StoredSize() const override;
  // Same class and id, equivalent bitmaps and the same flags.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // The pen or brush source of a page-description device; any other peripheral takes no
  // paint and answers 0.
  uint16_t ApplyAsPen(GPeripheral* peripheral) override;
  uint16_t ApplyAsBrush(GPeripheral* peripheral) override;

  // The bitmap, or null when the paint has none.
  const GBitmap* Bitmap() const { return bitmap_.IsEmpty() != 0 ? nullptr : &bitmap_; }
  int32_t ScalesToDevice() const { return scaleToDevice_; }
  int32_t KeepsCellSize() const { return keepCellSize_; }

 private:
  friend class PersistablePart<GPatternPaint, GPaint>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  Embedded<GBitmap> bitmap_;
  int32_t scaleToDevice_ = 0;
  int32_t keepCellSize_ = 0;
};

extern template class PersistablePart<GPatternPaint, GPaint>;
