#pragma once

#include <array>
#include <cstdint>

#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GrayConversion.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/values/GRect.h"

class GPaletteTable;

// The pixel store of a bitmap, shared by the bitmap and its copies. It keeps the pixels
// in one of several layouts (1, 4, 8, 16, 24 or 32 bits; one plane, or three planes for
// 1 and 8 bits; rows top-down or bottom-up; run-length input expanded when the store is
// built, other compressed data held as it came) and delivers any span of any row in one
// packed form through GetScanline.
//
// The pixel data may come from outside, so every read is checked against the data size:
// a row the data does not hold delivers nothing.
class GBitmapImp : public Persistable<GBitmapImp, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 552;
  static constexpr uint32_t kVersion = 2;

  // Request modes of GetScanline.
  static constexpr int32_t kGrayMode = 0;
  static constexpr int32_t kColorMode = 2;
  static constexpr int32_t kOppositeOrderMode = 3;

  struct Channel {
    uint32_t mask = 0;
    uint8_t shift = 0;
    uint8_t width = 0;
    bool operator==(const Channel&) const = default;
  };

  // The fields of the stored record, in their stored order (the palette, stored between
  // the channels and the mirrored flag, and the data are kept apart).
  struct Fields {
    int32_t ownsData = 1;
    uint32_t dataSize = 0;
    GRect rectangle;
    uint8_t bits = 0;
    uint8_t planes = 0;
    int32_t componentOrder = 0;
    int32_t compressionKind = 0;
    int32_t bottomUp = 0;
    uint8_t rowAlignment = 0;
    int16_t rowsPerBand = 0;
    uint32_t bandWord = 0;
    uint16_t bandSize = 0;
    uint32_t estimatedSize = 0;
    int32_t estimatedSizeValid = 0;
    uint32_t paddedRowBytes = 0;
    uint32_t rowBytes = 0;
    int32_t masksGiven = 0;
    std::array<Channel, 3> channels{};
    int32_t mirrored = 0;
    bool operator==(const Fields&) const = default;
  };

  GBitmapImp() = default;
  // Takes the description's palette, and its data when ownsData is 1.
  explicit GBitmapImp(const GBitmapDescription& description);
  // Owns a copy of the data and of the palette; the gray routine is kept.
  GBitmapImp(const GBitmapImp& other);
  GBitmapImp& operator=(const GBitmapImp&) = delete;
  ~GBitmapImp() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Bits of one delivered pixel: 4 for three 1-bit planes, 24 for 16 and 32 bits.
  uint32_t BitsPerPixel() const;
  uint32_t SpanBytes(int32_t x0, int32_t x1) const;
  // Delivers pixels x0 to x1 - 1 of the row (0 the top row) into the buffer, which holds
  // SpanBytes(x0, x1) bytes, and answers the bytes delivered. x0 and x1 are clamped to
  // the width; a row outside the rectangle, a store whose data does not hold the row,
  // and data held compressed deliver nothing. Modes: 0, 1 and 4 ask 24-bit pixels for
  // gray, 3 for the order opposite to the stored one, any other for colour.
  uint32_t GetScanline(uint8_t* buffer, int32_t x0, int32_t x1, int32_t row, int32_t mode) const;
  int32_t IsCompressed() const { return fields_.compressionKind != 0 ? 1 : 0; }
  // The data size, doubled when compressed, computed once.
  uint32_t EstimatedSize();
  // Copies borrowed data into a buffer of the store's own.
  void OwnData();
  // Deletes the palette held and takes the given one.
  void SetPalette(GPaletteTable* palette);
  GPaletteTable* Palette() const;
  void SetGrayConversion(GrayConversion routine) { gray_ = routine; }
  // The channel's 8-bit values of a 16- or 32-bit pixel.
  void SplitPixel(uint32_t pixel, uint8_t& first, uint8_t& second, uint8_t& third) const;
  static uint8_t ScaleToByte(uint32_t value, uint8_t width);
  void DecodeRunLength4();
  void DecodeRunLength8();

  const Fields& StoredFields() const { return fields_; }
  const GRect& Bounds() const { return fields_.rectangle; }
  uint32_t DataSize() const { return fields_.dataSize; }
  const uint8_t* Data() const { return data_; }
  int32_t CompressionKind() const { return fields_.compressionKind; }
  // The bitmaps that hold the store.
  int32_t ShareCount() const { return RefCount() + 1; }

 private:
  friend class PersistablePart<GBitmapImp, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void DecodeRunLength(int32_t bitsPerPixel);
  void FreeData();
  uint8_t GrayOf(uint8_t red, uint8_t green, uint8_t blue) const;
  // The planes of the row in the data; false when the data does not hold them.
  bool RowPlanes(int32_t row, std::array<const uint8_t*, 3>& planes) const;

  Fields fields_;
  GCountedPtr palette_;
  uint8_t* data_ = nullptr;
  GrayConversion gray_ = nullptr;
};

extern template class PersistablePart<GBitmapImp, MPersistentObject>;
