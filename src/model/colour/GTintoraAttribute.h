#pragma once

#include <array>
#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"

// The user's colour-control choices, level 1: a colour-map and a halftone setting for
// each kind of page object (0 text, 1 graphics, 2 photographs). The document options
// hold one under TintoraSettings; the enhanced levels derive from this class and add
// tables of their own.
//
// GetValue and SetValue are resolved by the static type: through a GTintoraAttribute
// pointer every level shows these level-1 tables, through an enhanced class's pointer
// that class's own tables. No level overrides them.
class GTintoraAttribute : public Persistable<GTintoraAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 792;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kObjectTypes = 3;
  // A kind that GetValue accepts without writing a byte.
  static constexpr int32_t kUnwrittenKind = 2;
  // The setting bytes in their stored order.
  using StoredForm = std::array<uint8_t, 6>;

  // Every setting byte 0; a restore fills them.
  GTintoraAttribute() = default;
  explicit GTintoraAttribute(const int32_t& id);
  // Text colour map, text halftone, graphics colour map, graphics halftone, photo colour
  // map, photo halftone.
  GTintoraAttribute(const int32_t& id, const StoredForm& settings);
  GTintoraAttribute(const GTintoraAttribute& other) = default;
  GTintoraAttribute& operator=(const GTintoraAttribute& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // The settings reach a peripheral only as colour attributes made from them.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Kind 0 the colour map, 1 the halftone of the object type, 2 accepted without
  // effect. 1 when the arguments are accepted, else 0 and nothing is touched.
  int32_t GetValue(int32_t objectType, int32_t kind, uint8_t* result) const;
  int32_t SetValue(int32_t objectType, int32_t kind, uint8_t value);

  bool SameValues(const GTintoraAttribute* other) const;
  void CopyValues(const GTintoraAttribute* other);

 private:
  friend class PersistablePart<GTintoraAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  StoredForm StoredSettings() const;
  void TakeStoredSettings(const StoredForm& settings);

  std::array<uint8_t, kObjectTypes> colorMap_{};
  std::array<uint8_t, kObjectTypes> halftone_{};
};

extern template class PersistablePart<GTintoraAttribute, GAttribute>;
