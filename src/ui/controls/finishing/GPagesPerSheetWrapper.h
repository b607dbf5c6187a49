#pragma once

#include <memory>

#include "ui/controls/finishing/GPagesPerSheetFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// Pages per Sheet: an edit with a spin that walks 1, 2, 4, 6, 9, 16 round, Print Page
// Borders and the page order list. A typed number becomes the next count the device
// lays out; with one page per sheet there are no borders and no order.
class GPagesPerSheetWrapper : public GControlWrapper {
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
  void OnCommand() override;
  void UpdateState() override;
  virtual void FillPageOrders();
  // The count of the cycle for any number: the nearest count at or above it.
  virtual int16_t Normalise(int32_t count) const;
  virtual void Step(bool up);

 private:
  GPagesPerSheetFeature& PagesPerSheet() const { return static_cast<GPagesPerSheetFeature&>(*Feature()); }
  void EnableDependents(bool enable);
  bool EditReadsOne() const;

  int16_t maximum_ = 16;
  int16_t minimum_ = 1;
  GComboBox orders_;
};
