#pragma once

#include <cstdint>

#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GrayConversion.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/values/GRect.h"

class GBitmapImp;
class GPaletteTable;

// A raster image: a light handle on a pixel store that it shares with its copies, so
// that a command can be copied or spooled without copying pixels. The store goes with
// the last bitmap that holds it. Every operation but IsEmpty works on the store; on an
// empty bitmap they answer 0 or null.
class GBitmap : public Persistable<GBitmap, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 551;
  static constexpr uint32_t kVersion = 1;
  // The most pixels a true-colour image may have to be reduced to a palette.
  static constexpr int32_t kMaximumReducedPixels = 32767;

  GBitmap() = default;
  explicit GBitmap(const GBitmapDescription& description);
  // Shares the other bitmap's store.
  GBitmap(const GBitmap& other);
  GBitmap& operator=(const GBitmap& other);
  ~GBitmap() override = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  int32_t IsEmpty() const { return store_.IsEmpty() ? 1 : 0; }
  GRect Bounds() const;
  uint32_t CompressedSize() const;
  const uint8_t* CompressedData() const;
  uint32_t BitsPerPixel() const;
  uint32_t SpanBytes(int32_t x0, int32_t x1) const;
  uint32_t GetScanline(uint8_t* buffer, int32_t x0, int32_t x1, int32_t row, int32_t mode) const;
  int32_t IsCompressed() const;
  int32_t CompressionKind() const;
  uint32_t EstimatedSize();
  GPaletteTable* Palette() const;
  void SetPalette(GPaletteTable* palette);
  void OwnPixelData();
  void SetGrayConversion(GrayConversion routine);
  uint32_t ChannelMask(int32_t channel) const;
  int32_t HasMasks() const;
  uint8_t RowAlignment() const;
  int16_t RowsPerBand() const;
  uint32_t BandWord() const;
  uint16_t BandSize() const;
  int32_t IsBanded() const;
  int32_t IsBottomUp() const;
  int32_t IsMirrored() const;

  // A true-colour image of at most kMaximumReducedPixels pixels and 256 colours becomes
  // an 8-bit image with a palette; an indexed image of at most two colours becomes a
  // 1-bit one. Anything else comes back as a bitmap sharing this store.
  GBitmap ReduceToPalette() const;

  GBitmapImp* Store() const;

 private:
  // Takes one more share of the store (none for null).
  void AddShare(GBitmapImp* store);
  // Gives up this bitmap's share of its store, which goes with its last share.
  void ReleaseShare();

  friend class PersistablePart<GBitmap, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GCountedPtr store_;
};

extern template class PersistablePart<GBitmap, MPersistentObject>;
