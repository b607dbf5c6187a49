#pragma once

#include <cstdint>

#include "model/graphics/GGraphicAttribute.h"

// The shape of line ends.
enum LineCapStyle : int32_t { kRoundCap = 0, kSquareCap = 1, kButtCap = 2 };

// The line cap of a graphic state. Styles other than those of LineCapStyle are kept
// unchanged; writers send no cap for them.
class GCap : public GGraphicAttribute {
 public:
  static constexpr uint16_t kClassId = 301;
  static constexpr uint32_t kVersion = 1;

  GCap() : GCap(kSquareCap, 0) {}
  GCap(int32_t style, const int32_t& id) : GGraphicAttribute(id), style_(style) {}
  GCap(const GCap& other) = default;

  GCap* CreateSameKind() const override;
  GCap* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // Same class, attribute id and style.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  virtual int32_t Style() const;

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t style_;
};
