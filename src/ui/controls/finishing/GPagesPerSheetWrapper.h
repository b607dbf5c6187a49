#pragma once

#include <memory>

#include "ui/controls/GSpinEditWrapper.h"
#include "ui/controls/finishing/GPagesPerSheetFeature.h"
#include "ui/wrappers/GComboBox.h"

// Pages per Sheet: an edit with a spin that walks 1, 2, 4, 6, 9, 16 round, Print Page
// Borders and the page order list. A typed number becomes the next count the device
// lays out; with one page per sheet there are no borders and no order.
class GPagesPerSheetWrapper : public GSpinEditWrapper {
 public:
  static constexpr int kEdit = 3015;
  static constexpr int kSpin = 3016;
  static constexpr int kLabel = 3017;
  static constexpr int kBorders = 3019;
  static constexpr int kOrderLabel = 3040;
  static constexpr int kOrderList = 3041;

  explicit GPagesPerSheetWrapper(std::unique_ptr<GPagesPerSheetFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override { TakeTyped(); }
  void UpdateState() override;
  virtual void FillPageOrders();
  // The count of the cycle for any number: the nearest count at or above it.
  virtual int16_t Normalise(int32_t count) const;

 protected:
  Range SpinRange() const override { return {kFewest, kMost}; }
  // Reads the count, and with more than one page per sheet the borders and the order.
  void TakeTyped() override;
  // Moves to the next count of the cycle up (positive `delta`) or down.
  void Step(int delta) override;
  std::optional<int32_t> SpinLandsOn() const override { return PagesPerSheet().GetValue(); }

 private:
  static constexpr int16_t kFewest = 1;
  static constexpr int16_t kMost = 16;

  GPagesPerSheetFeature& PagesPerSheet() const { return static_cast<GPagesPerSheetFeature&>(*Feature()); }
  void EnableDependents(bool enable);
  bool EditReadsOne() const;

  GComboBox orders_;
};
