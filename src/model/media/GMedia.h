#pragma once

#include <cstdint>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"
#include "model/values/GPoint.h"
#include "model/values/GRect.h"
#include "ol/strings/OLCString.h"

// One paper size as the printer model knows it: name, size and printable area in dots at
// the medium's own resolution and rotation, a paper-size code and a paper-type name.
// Codes below 0x4000 are the printer's standard sizes, codes from 0x4000 custom sizes.
class GMedia : public Persistable<GMedia, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 1002;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint16_t kDefaultResolution = 600;

  GMedia();
  // A null name, auxiliary name or media type gives an empty string.
  GMedia(const char* name, const GPoint& size, const GPoint& printableExtent, const GPoint& printableOrigin,
         int32_t rotation, int16_t mediaCode, uint16_t xResolution, uint16_t yResolution, const int32_t& id,
         uint16_t auxCode, const char* auxName, const char* mediaType);
  GMedia(const GMedia& other) = default;
  GMedia& operator=(const GMedia& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // The peripheral's media setter; the changed flag stays as it is.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  const OLCString& Name() const { return fields_.name; }
  const GPoint& Size() const { return fields_.size; }
  const GPoint& PrintableExtent() const { return fields_.printableExtent; }
  const GPoint& PrintableOrigin() const { return fields_.printableOrigin; }
  int32_t Rotation() const { return fields_.rotation; }
  uint16_t XResolution() const { return fields_.xResolution; }
  uint16_t YResolution() const { return fields_.yResolution; }
  uint16_t AuxCode() const { return fields_.auxCode; }
  const OLCString& AuxName() const { return fields_.auxName; }
  const OLCString& MediaType() const { return fields_.mediaType; }
  int16_t MediaCode() const { return fields_.mediaCode; }

  // The printable area as left, top, right, bottom; computed in 16 bits.
  void PrintableRect(GRect& rect) const;
  // The printable area's far corner: origin + extent.
  GPoint PrintableEnd() const;
  // The right and bottom margins: size - extent - origin.
  GPoint FarMargins() const;

  void SetMediaType(const OLCString& mediaType) { fields_.mediaType = mediaType; }
  void SetMediaCode(int16_t mediaCode) { fields_.mediaCode = mediaCode; }
  void SetAuxCode(uint16_t auxCode) { fields_.auxCode = auxCode; }
  void SetAuxName(const OLCString& auxName) { fields_.auxName = auxName; }

 private:
  struct Fields {
    OLCString name;
    GPoint size;
    GPoint printableExtent;
    GPoint printableOrigin;
    int32_t rotation = 0;
    uint16_t xResolution = kDefaultResolution;
    uint16_t yResolution = kDefaultResolution;
    uint16_t auxCode = 0;
    OLCString auxName;
    OLCString mediaType;
    int16_t mediaCode = 0;

    bool operator==(const Fields&) const = default;
  };

  friend class PersistablePart<GMedia, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  Fields fields_;
};

// Reduces an angle in degrees to 0..359.
int32_t NormalizeDegrees(int32_t degrees);

extern template class PersistablePart<GMedia, GAttribute>;
