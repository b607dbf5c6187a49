#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

// What a feature tip shows: it reads a {state, reason} pair of UI-state values that a
// rule or a feature writes, and is shown while the feature it explains is disabled for
// a reason that has a text, or while a notice (reasons 5300-5399) applies. A user
// without permission to change settings never sees a tip.
class GFeatureTipFeature : public GFeature {
 public:
  static constexpr int16_t kFirstNotice = 5300;
  static constexpr int16_t kLastNotice = 5399;

  GFeatureTipFeature(GUIContext* context, int32_t stateId, int32_t reasonId)
      : GFeature(context), stateId_(stateId), reasonId_(reasonId) {}

  // 0 shown, 2 hidden.
  int16_t GetState() override;
  // The reason string id, 0 when none is written.
  int16_t Reason() const;

 private:
  int16_t StateValue(int32_t id) const;

  int32_t stateId_;
  int32_t reasonId_;
};
