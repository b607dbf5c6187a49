#pragma once

#include <cstdint>

#include "model/attributes/GShortListAttribute.h"

// The paper-size codes one tray can feed.
class GOptMediaComposite : public GShortListAttribute {
 public:
  static constexpr uint16_t kClassId = 796;

  GOptMediaComposite() = default;
  GOptMediaComposite(int16_t trayNumber, int16_t value) : GShortListAttribute(trayNumber, value) {}
  GOptMediaComposite(const GOptMediaComposite& other) = default;
  GOptMediaComposite& operator=(const GOptMediaComposite& other) = default;

  GOptMediaComposite* CreateSameKind() const override;
  GOptMediaComposite* CreateCopy() const override;
  uint16_t ClassId() const override;
  bool IsDerivedFrom(uint16_t classId) const override;

  // The tray whose permitted paper-size codes the list holds.
  int16_t TrayNumber() const { return KeyValue(); }
  void Append(int16_t code) { AppendItem(code); }
};
