#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GGraphicAttribute.h"

// The shape of line corners.
enum LineJoinStyle : int32_t { kMiterJoin = 0, kRoundJoin = 1, kBevelJoin = 2, kNoJoin = 3 };

// The line join of a graphic state. A miter join needs its limit and is a GMiterJoint,
// so constructing a plain joint with the miter style gives the no-join style.
class GJoint : public Persistable<GJoint, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 351;
  static constexpr uint32_t kVersion = 1;

  GJoint() : GJoint(kNoJoin, 0) {}
  GJoint(int32_t style, const int32_t& id) : Persistable(id), style_(style == kMiterJoin ? kNoJoin : style) {}
  GJoint(const GJoint& other) = default;

  uint32_t StoredSize() const override;
  // Same class, attribute id and style.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Every joint is of the joint's kind, so a miter joint replaces a joint in a bundle.
  uint16_t KindId() const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Stores the style unchanged, the miter style included.
  virtual void SetStyle(int32_t style);
  virtual int32_t Style() const;

 private:
  friend class PersistablePart<GJoint, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t style_;
};

extern template class PersistablePart<GJoint, GGraphicAttribute>;
