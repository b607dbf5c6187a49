#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"
#include "writers/GIntList.h"

// One font that lives in the printer (ROM, disk, flash or DIMM, or listed as resident by
// the model): its name, the selection data a writer sends to pick it, the symbol sets it
// renders, and its weight, style, pitch, family, format and storage place.
class GDeviceFontDescription : public MPersistentObject {
 public:
  static constexpr uint16_t kClassId = 855;
  // Version 1 lacked the extra value and the storage code; both read back as 0.
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kSymbolSetRoom = 64;

  // The fields given to the full constructor, in their stored order.
  struct Fields {
    OLCString name;
    OLCString data;
    int32_t primarySymbolSet = 0;
    uint16_t weight = 0;
    int32_t italic = 0;
    int32_t family = 0;
    int32_t fixedPitch = 0;
    int32_t format = 0;
    int16_t fontValue = 0;
    uint16_t extraValue = 0;
    int32_t storageCode = 0;
  };

  GDeviceFontDescription();
  GDeviceFontDescription(const Fields& fields, const GIntList& symbolSets);
  GDeviceFontDescription(const GDeviceFontDescription& other);
  GDeviceFontDescription& operator=(const GDeviceFontDescription& other);
  ~GDeviceFontDescription() override;

  [[nodiscard]] GDeviceFontDescription* CreateSameKind() const override;
  [[nodiscard]] GDeviceFontDescription* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const OLCString& Name() const { return fields_.name; }
  const OLCString& Data() const { return fields_.data; }
  int32_t PrimarySymbolSet() const { return fields_.primarySymbolSet; }
  const GIntList& SymbolSets() const { return symbolSets_; }
  uint16_t Weight() const { return fields_.weight; }
  int32_t Italic() const { return fields_.italic; }
  int32_t Family() const { return fields_.family; }
  int32_t FixedPitch() const { return fields_.fixedPitch; }
  int32_t Format() const { return fields_.format; }
  int16_t FontValue() const { return fields_.fontValue; }
  uint16_t ExtraValue() const { return fields_.extraValue; }
  int32_t StorageCode() const { return fields_.storageCode; }

 private:
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void SetSymbolSets(const std::vector<int32_t>& codes);

  Fields fields_;
  GIntList symbolSets_;
};
