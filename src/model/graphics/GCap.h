#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GGraphicAttribute.h"

// The shape of line ends.
enum LineCapStyle : int32_t { kRoundCap = 0, kSquareCap = 1, kButtCap = 2 };

// The line cap of a graphic state. Styles other than those of LineCapStyle are kept
// unchanged; writers send no cap for them.
class GCap : public Persistable<GCap, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 301;
  static constexpr uint32_t kVersion = 1;

  GCap() : GCap(kSquareCap, 0) {}
  GCap(int32_t style, const int32_t& id) : Persistable(id), style_(style) {}
  GCap(const GCap& other) = default;

  uint32_t StoredSize() const override;
  // Same class, attribute id and style.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  virtual int32_t Style() const;

 private:
  friend class PersistablePart<GCap, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t style_;
};

extern template class PersistablePart<GCap, GGraphicAttribute>;
