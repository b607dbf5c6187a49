#pragma once

#include <cstdint>

#include "model/bitmaps/GBitmap.h"
#include "model/core/Embedded.h"
#include "model/core/Persistable.h"
#include "model/values/GRect.h"
#include "pipeline/graphics/GGraphic.h"

class GClip;

// A bitmap placed on the page: the part of the bitmap to use (source, in the bitmap's
// pixels) and the part of the page it fills (destination, in device units). The writer
// scales the source to the destination. The bitmaps share their pixel stores with their
// copies, so copying or spooling the graphic copies no pixels until MakeOwnedCopy.
class GRasterGraphic : public Persistable<GRasterGraphic, GGraphic> {
 public:
  static constexpr uint16_t kClassId = 604;
  static constexpr uint32_t kVersion = 1;

  GRasterGraphic();
  GRasterGraphic(const GBitmap& bitmap, MPersistentObject* state, const GRect& source, const GRect& destination,
                 const GBitmap& secondBitmap);
  GRasterGraphic(const GBitmap& bitmap, const GRect& source, const GRect& destination, const GBitmap& secondBitmap,
                 MPersistentObject* state, const int32_t& id);
  // Shares the state and both pixel stores.
  GRasterGraphic(const GRasterGraphic& other) = default;
  GRasterGraphic& operator=(const GRasterGraphic&) = delete;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Gives the bitmap a private copy of pixel data it only referred to.
  void MakeOwnedCopy() override;
  uint16_t Execute(GPeripheral* peripheral) override;
  // 1 when the bitmap is at device resolution already and needs no scaling.
  virtual int32_t IsPreScaled() const;

  GBitmap GetBitmap() const { return bitmap_; }
  GRect GetSourceRect() const { return source_; }
  GRect GetDestinationRect() const { return destination_; }
  GBitmap GetSecondBitmap() const { return secondBitmap_; }

  // Which part of the source and of the destination survive the clip (none: no clip).
  // Both outputs are (0, 0, 0, 0) when nothing survives. Answers 1 when the destination
  // given is exactly the clipped one, 0 when rounding to whole source pixels widened it.
  int32_t ComputeClippedRect(const GClip* clip, GRect& source, GRect& destination) const;

 private:
  friend class PersistablePart<GRasterGraphic, GGraphic>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  Embedded<GBitmap> bitmap_;
  GRect source_;
  GRect destination_;
  // Carried with the graphic; no writer reads it.
  Embedded<GBitmap> secondBitmap_;
};

extern template class PersistablePart<GRasterGraphic, GGraphic>;
