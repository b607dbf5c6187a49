/*
 * Shows and edits one dimension of a custom paper, width or height, in the unit the feature
 * reports. Typed text goes through ParseValue to Store, which holds it within the paper's limits,
 * and Display formats the stored number back into the edit. The number is in micrometres, shown as
 * whole millimetres, or in hundredths of an inch, shown with two decimals, so parsing, stepping
 * and showing must agree on the unit.
 */
#include "ui/controls/custompaper/GCustomDimensionWrapper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/values/TextConversion.h"
#include "platform/windows/User32.h"
#include "ui/controls/paper/RegionalSettings.h"

namespace {

// Steps are in the stored unit: 1000 micrometres are 1 mm, and 10 hundredths are 0.1 inch.
constexpr int32_t kMillimetreStep = 1000;
constexpr int32_t kInchStep = 10;
constexpr size_t kReadLength = 15;
constexpr uint32_t kMicrometresPerMillimetre = 1000;

bool IsMicrometres(int32_t unit) { return unit == kMicrometre; }

}  // namespace

OLCString GCustomDimensionWrapper::FormatValue(uint32_t value, int32_t unit, const OLCString& separator) {
  char buffer[48];
  if (IsMicrometres(unit)) {
    // Rounds to the nearest millimetre: 215900 is shown as 216.
    std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>((value + 500UL) / 1000UL));
  } else {
    // The padding keeps the zero of 1105, which is shown as "11.05" and not "11.5".
    std::snprintf(buffer, sizeof buffer, "%lu%s%02lu", static_cast<unsigned long>(value / 100), separator.Data(),
                  static_cast<unsigned long>(value % 100));
  }
  return OLCString(buffer);
}

// An empty result means the text is no usable number and the old value stays. A number that is too
// large becomes the ceiling instead; the lower limit is left to Store.
std::optional<uint32_t> GCustomDimensionWrapper::ParseValue(const OLCString& text, int32_t unit,
                                                            const OLCString& separator, uint32_t ceiling) {
  std::string typed(text.Data(), std::min<size_t>(text.Length(), kReadLength));
  const size_t start = typed.find_first_not_of(" \t");
  if (start == std::string::npos || typed[start] == '-') return std::nullopt;
  if (IsMicrometres(unit)) {
    if (!std::isdigit(static_cast<unsigned char>(typed[start]))) return std::nullopt;
    errno = 0;
    const unsigned long long millimetres = std::strtoull(typed.c_str() + start, nullptr, 10);
    // Compares in millimetres before multiplying, so the product cannot overflow: with a ceiling
    // of 300000, a typed 301 returns 300000.
    if (errno == ERANGE || millimetres > ceiling / kMicrometresPerMillimetre) return ceiling;
    return static_cast<uint32_t>(millimetres * kMicrometresPerMillimetre);
  }
  if (separator.Length() != 0) {
    // The user's separator becomes the point that strtod expects in the C locale, so with a comma
    // "8,5" is read as 8.5 and gives 850.
    const size_t point = typed.find(separator.Data()[0]);
    if (point != std::string::npos) typed[point] = '.';
  }
  char* end = nullptr;
  const double inches = std::strtod(typed.c_str() + start, &end);
  // strtod also accepts words such as "inf" and "nan", which the finite test refuses.
  if (end == typed.c_str() + start || !std::isfinite(inches) || inches < 0) return std::nullopt;
  // Checked as a number before it becomes an integer.
  const double hundredths = inches * 100 + 0.5;
  // Converting a double that does not fit the integer type is undefined. The 0.5 added above
  // rounds to nearest: 8.267 inches become 827.
  if (hundredths >= static_cast<double>(ceiling)) return ceiling;
  return static_cast<uint32_t>(hundredths);
}

uint32_t GCustomDimensionWrapper::Value() {
  return dimension_ == Dimension::kWidth ? Custom().WorkingWidth() : Custom().WorkingHeight();
}

uint32_t GCustomDimensionWrapper::Minimum() const {
  return dimension_ == Dimension::kWidth ? Custom().MinWidth() : Custom().MinHeight();
}

uint32_t GCustomDimensionWrapper::Maximum() const {
  return dimension_ == Dimension::kWidth ? Custom().MaxWidth() : Custom().MaxHeight();
}

void GCustomDimensionWrapper::Store(uint32_t value) {
  // std::clamp needs ordered limits; if the maximum lies below the minimum, the minimum is used
  // for both.
  value = std::clamp(value, Minimum(), std::max(Minimum(), Maximum()));
  if (dimension_ == Dimension::kWidth) {
    Custom().SetWorkingWidth(value);
  } else {
    Custom().SetWorkingHeight(value);
  }
}

void GCustomDimensionWrapper::ShowLabels(int32_t unit) {
  ShowWindow(Control(kInchLabel), IsMicrometres(unit) ? SW_HIDE : SW_SHOW);
  ShowWindow(Control(kMillimetreLabel), IsMicrometres(unit) ? SW_SHOW : SW_HIDE);
}

void GCustomDimensionWrapper::Display() {
  const int32_t unit = Custom().GetUnits();
  OLWString text;
  (void)NarrowToWide(FormatValue(Value(), unit, paper::DecimalSeparator()), text);
  ShowText(text);
}

void GCustomDimensionWrapper::TakeTyped() {
  const int32_t unit = Custom().GetUnits();
  const std::optional<uint32_t> value =
      ParseValue(NarrowEditText(kReadLength), unit, paper::DecimalSeparator(), Maximum());
  if (value) Store(*value);
}

int GCustomDimensionWrapper::LeaveEdit() {
  // Showing the value after taking it also replaces refused text with the stored number.
  TakeTyped();
  Display();
  return 1;
}

void GCustomDimensionWrapper::Step(int delta) {
  // Takes the typed text first, so the step starts from what the user sees.
  TakeTyped();
  const int32_t unit = Custom().GetUnits();
  const int64_t step = IsMicrometres(unit) ? kMillimetreStep : kInchStep;
  // Signed 64-bit arithmetic lets a step down pass below zero without wrapping; it is raised to 0
  // before it is stored.
  int64_t value = static_cast<int64_t>(Value()) + (delta > 0 ? step : -step);
  // Inches land on whole tenths: from 853 a step up gives 863 and then 860, a step down 843 and
  // then 840.
  if (!IsMicrometres(unit)) value -= value % kInchStep;
  Store(static_cast<uint32_t>(std::max<int64_t>(value, 0)));
  Display();
}

void GCustomDimensionWrapper::OnAttach() {
  ShowLabels(Custom().GetUnits());
  Display();
  GSpinEditWrapper::OnAttach();
}

void GCustomDimensionWrapper::ShowValue(int force) {
  if (force == 0 && Custom().HasChanged() == 0) return;
  ShowLabels(Custom().GetUnits());
  Display();
}

int GCustomDimensionWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == EditId() && HIWORD(wParam) == EN_SETFOCUS) {
    // Selects the whole text when the edit gets the focus, so typing replaces it.
    SelectInEdit(0, -1);
    return 0;
  }
  return GSpinEditWrapper::OnMessage(message, wParam, lParam);
}
