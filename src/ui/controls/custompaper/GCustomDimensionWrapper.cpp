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

constexpr int32_t kMillimetreStep = 1000;
constexpr int32_t kInchStep = 10;
constexpr size_t kReadLength = 15;
constexpr uint32_t kMicrometresPerMillimetre = 1000;

bool IsMicrometres(int32_t unit) { return unit == kMicrometre; }

}  // namespace

OLCString GCustomDimensionWrapper::FormatValue(uint32_t value, int32_t unit, const OLCString& separator) {
  char buffer[48];
  if (IsMicrometres(unit)) {
    std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>((value + 500UL) / 1000UL));
  } else {
    std::snprintf(buffer, sizeof buffer, "%lu%s%02lu", static_cast<unsigned long>(value / 100), separator.Data(),
                  static_cast<unsigned long>(value % 100));
  }
  return OLCString(buffer);
}

std::optional<uint32_t> GCustomDimensionWrapper::ParseValue(const OLCString& text, int32_t unit,
                                                            const OLCString& separator, uint32_t ceiling) {
  std::string typed(text.Data(), std::min<size_t>(text.Length(), kReadLength));
  const size_t start = typed.find_first_not_of(" \t");
  if (start == std::string::npos || typed[start] == '-') return std::nullopt;
  if (IsMicrometres(unit)) {
    if (!std::isdigit(static_cast<unsigned char>(typed[start]))) return std::nullopt;
    errno = 0;
    const unsigned long long millimetres = std::strtoull(typed.c_str() + start, nullptr, 10);
    if (errno == ERANGE || millimetres > ceiling / kMicrometresPerMillimetre) return ceiling;
    return static_cast<uint32_t>(millimetres * kMicrometresPerMillimetre);
  }
  if (separator.Length() != 0) {
    const size_t point = typed.find(separator.Data()[0]);
    if (point != std::string::npos) typed[point] = '.';
  }
  char* end = nullptr;
  const double inches = std::strtod(typed.c_str() + start, &end);
  if (end == typed.c_str() + start || !std::isfinite(inches) || inches < 0) return std::nullopt;
  // Checked as a number before it becomes an integer.
  const double hundredths = inches * 100 + 0.5;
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
  char16_t shown[32] = {};
  (void)GetWindowTextW(Control(kEdit), shown, 32);
  if (text.CompareWithWString(shown) != 0) (void)SetWindowTextW(Control(kEdit), text.Data());
}

void GCustomDimensionWrapper::ReadEdit() {
  const int32_t unit = Custom().GetUnits();
  char16_t typed[kReadLength + 1] = {};
  (void)GetWindowTextW(Control(kEdit), typed, static_cast<int>(kReadLength + 1));
  OLCString text;
  (void)WideToNarrow(OLWString(typed), text);
  const std::optional<uint32_t> value = ParseValue(text, unit, paper::DecimalSeparator(), Maximum());
  if (value) Store(*value);
}

void GCustomDimensionWrapper::Step(int delta) {
  ReadEdit();
  const int32_t unit = Custom().GetUnits();
  const int64_t step = IsMicrometres(unit) ? kMillimetreStep : kInchStep;
  int64_t value = static_cast<int64_t>(Value()) + (delta > 0 ? step : -step);
  if (!IsMicrometres(unit)) value -= value % kInchStep;
  Store(static_cast<uint32_t>(std::max<int64_t>(value, 0)));
  Display();
}

void GCustomDimensionWrapper::OnAttach() {
  ShowLabels(Custom().GetUnits());
  Display();
  (void)SendMessageW(Control(kSpin), UDM_SETRANGE, 0, MAKELPARAM(1, 0));
}

void GCustomDimensionWrapper::ShowValue(int force) {
  if (force == 0 && Custom().HasChanged() == 0) return;
  ShowLabels(Custom().GetUnits());
  Display();
}

int GCustomDimensionWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
      if (change == nullptr || change->hdr.code != UDN_DELTAPOS || change->hdr.idFrom != ControlId(kSpin)) return 0;
      Step(change->iDelta);
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != ControlId(kEdit)) return 0;
      if (HIWORD(wParam) == EN_KILLFOCUS) {
        ReadEdit();
        Display();
        return 1;
      }
      if (HIWORD(wParam) == EN_SETFOCUS) (void)SendMessageW(Control(kEdit), EM_SETSEL, 0, -1);
      return 0;
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == Control(kSpin)) (void)SendMessageW(Control(kEdit), EM_SETSEL, 0, 0);
      return 0;
    default: return 0;
  }
}
