#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/controls/GSpinEditWrapper.h"
#include "ui/controls/custompaper/GCustomPaperFeature.h"

// One dimension of the working size: its edit, its up-down control (stepping by 1 mm or
// 0.1 inch) and its two unit labels. Typed values are read when the edit loses the focus
// and before each step, kept within the dimension's limits; text that is not a number is
// ignored. The width and height wrappers are this design applied to the two dimensions.
class GCustomDimensionWrapper : public GSpinEditWrapper {
 public:
  enum class Dimension { kWidth, kHeight };

  // The help map lists the edit, the up-down control, the inch label and the millimetre
  // label, in that order.
  GCustomDimensionWrapper(std::unique_ptr<GCustomPaperFeature> feature, const GControlHelpEntry* helpMap,
                          Dimension dimension)
      : GSpinEditWrapper(std::move(feature), helpMap), dimension_(dimension) {}

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override {}

  // The text of a value in the unit ("8.50" with the separator, or whole millimetres).
  static OLCString FormatValue(uint32_t value, int32_t unit, const OLCString& separator);
  // The value typed, in the unit; nothing for text that is not a non-negative number.
  // Values beyond `ceiling` come back as `ceiling`.
  static std::optional<uint32_t> ParseValue(const OLCString& text, int32_t unit, const OLCString& separator,
                                            uint32_t ceiling);

 protected:
  void TakeTyped() override;
  // One step of 1 mm or 0.1 inch up (positive `delta`) or down, cut to a tenth of an inch.
  void Step(int delta) override;
  int LeaveEdit() override;

 private:
  enum Part : uint16_t { kInchLabel = 2, kMillimetreLabel = 3 };

  GCustomPaperFeature& Custom() const { return static_cast<GCustomPaperFeature&>(*Feature()); }
  uint32_t Value();
  void Store(uint32_t value);
  uint32_t Minimum() const;
  uint32_t Maximum() const;
  void ShowLabels(int32_t unit);
  void Display();

  Dimension dimension_;
};

// The width and the height of the Custom Paper Size dialog.
class GCustomWidthWrapper : public GCustomDimensionWrapper {
 public:
  GCustomWidthWrapper(std::unique_ptr<GCustomPaperFeature> feature, const GControlHelpEntry* helpMap)
      : GCustomDimensionWrapper(std::move(feature), helpMap, Dimension::kWidth) {}
};

class GCustomHeightWrapper : public GCustomDimensionWrapper {
 public:
  GCustomHeightWrapper(std::unique_ptr<GCustomPaperFeature> feature, const GControlHelpEntry* helpMap)
      : GCustomDimensionWrapper(std::move(feature), helpMap, Dimension::kHeight) {}
};
