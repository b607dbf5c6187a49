#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"
#include "model/media/MediaUnit.h"
#include "ol/strings/OLCString.h"

// A user-defined paper size: a paper-size code (custom codes start at 0x4000), a name,
// and a width and height in one of the four length units.
class GCustomMediaSize : public Persistable<GCustomMediaSize, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 775;
  static constexpr uint32_t kVersion = 1;

  GCustomMediaSize() = default;
  explicit GCustomMediaSize(const int32_t& id) : Persistable(id) {}
  GCustomMediaSize(int16_t mediaCode, const OLCString& name, int32_t unit, uint32_t width, uint32_t height,
                   const int32_t& id);
  // A size in dots at a resolution, taken in 1/100 inch (truncating) and converted into
  // the unit. A resolution of 0 gives a size of 0 on that axis.
  GCustomMediaSize(int16_t mediaCode, const OLCString& name, uint16_t xResolution, uint16_t yResolution, int32_t unit,
                   uint32_t widthInDots, uint32_t heightInDots, const int32_t& id);
  GCustomMediaSize(const GCustomMediaSize& other) = default;
  GCustomMediaSize& operator=(const GCustomMediaSize& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  GCustomMediaSize* CreateSameKind() const override { return new GCustomMediaSize(); }
  GCustomMediaSize* CreateCopy() const override { return new GCustomMediaSize(*this); }
  uint32_t StoredSize() const override;
  // Equal code and name, and the same size: compared directly in one unit, else in
  // micrometres.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // A custom size is never applied to a peripheral: 0, nothing called.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static uint32_t StoreVersion() { return kVersion; }

  int16_t MediaCode() const { return mediaCode_; }
  const OLCString& Name() const { return name_; }
  int32_t Unit() const { return unit_; }
  MediaSizePair Size() const { return size_; }

  void SetMediaCode(int16_t mediaCode) { mediaCode_ = mediaCode; }
  void SetName(const OLCString& name) { name_ = name; }
  // The values in the current unit; nothing is converted.
  void SetSize(uint32_t width, uint32_t height) { size_ = {width, height}; }
  void SetSize(const MediaSizePair& size) { size_ = size; }
  void SetUnitAndSize(int32_t unit, uint32_t width, uint32_t height) { SetUnitAndSize(unit, {width, height}); }
  void SetUnitAndSize(int32_t unit, const MediaSizePair& size);
  // Converts the size into the unit and makes it the current unit.
  void SetUnit(int32_t unit);
  // The size in another unit; the object stays as it is.
  MediaSizePair SizeIn(int32_t unit) const;
  // The size in dots: taken in 1/10000 inch, then resolution × value / 10000 per axis.
  MediaSizePair SizeInDots(uint16_t xResolution, uint16_t yResolution) const;

 private:
  friend class PersistablePart<GCustomMediaSize, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int16_t mediaCode_ = 0;
  OLCString name_;
  int32_t unit_ = kHundredthsOfInch;
  MediaSizePair size_;
};

extern template class PersistablePart<GCustomMediaSize, GAttribute>;
