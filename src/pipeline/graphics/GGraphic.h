#pragma once

#include "model/core/PersistablePart.h"
#include "pipeline/GCommand.h"

// The abstract graphic: a command that draws, whose state is a graphic bundle.
class GGraphic : public PersistablePart<GGraphic, GCommand> {
 public:
  static constexpr uint16_t kClassId = 602;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint16_t kGraphicBundleClassId = 101;
  static constexpr int32_t kGraphicStateId = 244;

  // A given state is marked as the graphic state.
  GGraphic(MPersistentObject* state, const int32_t& id);
  GGraphic(const GGraphic& other) = default;

  uint32_t StoredSize() const override;
  // Accepts a graphic bundle only (marking it 244); anything else is deleted and the
  // graphic keeps its state.
  void SetState(MPersistentObject* state) override;

 private:
  friend class PersistablePart<GGraphic, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  // The graphic's own version is read and not tested.
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GGraphic, GCommand>;
