#pragma once

#include <memory>

#include "ui/controls/finishing/GDuplexFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// "Print on Both Sides" and "Flip Pages Up". Booklet printing decides the flip itself, so
// the flip box is cleared and disabled while a booklet is chosen.
class GDuplexWrapper : public GControlWrapper {
 public:
  static constexpr int kBothSides = 3011;
  static constexpr int kFlipUp = 3012;

  explicit GDuplexWrapper(std::unique_ptr<GDuplexFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GDuplexFeature& Duplex() const { return static_cast<GDuplexFeature&>(*Feature()); }
};
