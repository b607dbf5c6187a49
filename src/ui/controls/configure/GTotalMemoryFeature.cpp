/*
 * Keeps a number of megabytes within either a stepped range or a sorted list of sizes, a choice
 * the constructor makes once. Typed text is parsed by SetFromText and passed through Fit before it
 * is stored, while SpinStep moves on from the stored value. The list functions rely on sizes_
 * being sorted and not empty whenever listed_ is true.
 */
#include "ui/controls/configure/GTotalMemoryFeature.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"

namespace {

constexpr int16_t kMemoryRangeMode = 0;
constexpr int16_t kMemoryListMode = 1;
constexpr size_t kMemoryTypedLength = 7;

}  // namespace

GTotalMemoryFeature::GTotalMemoryFeature(GUIContext* context, std::initializer_list<int16_t> spinSettings)
    : GValueFeature(context, attr::kMemory) {
  const std::vector<int16_t> settings(spinSettings);
  // Settings that are too short or have another mode match neither case and leave the defaults of
  // the members.
  if (settings.size() >= 4 && settings[0] == kMemoryRangeMode) {
    TakeRange(settings[1], settings[2], settings[3]);
    return;
  }
  if (settings.size() >= 3 && settings[0] == kMemoryListMode && settings[1] > 0) {
    // The count is held to the values really given: {1, 5, 64, 128} yields two sizes. It is at
    // least 1, so front and back below are valid.
    const size_t count = std::min({static_cast<size_t>(settings[1]), kMaxListedSizes, settings.size() - 2});
    sizes_.assign(settings.begin() + 2, settings.begin() + 2 + static_cast<std::ptrdiff_t>(count));
    std::sort(sizes_.begin(), sizes_.end());
    listed_ = true;
    minimum_ = sizes_.front();
    maximum_ = sizes_.back();
    step_ = 1;
  }
}

// Negative limits become 0 and reversed ones are swapped. The step is at least 1 because Fit
// divides by it.
void GTotalMemoryFeature::TakeRange(int16_t minimum, int16_t maximum, int16_t step) {
  minimum = std::max<int16_t>(minimum, 0);
  maximum = std::max<int16_t>(maximum, 0);
  if (minimum > maximum) std::swap(minimum, maximum);
  minimum_ = minimum;
  maximum_ = maximum;
  step_ = std::max<int16_t>(step, 1);
}

OLWString GTotalMemoryFeature::ValueText() {
  OLWString text;
  (void)NarrowToWide(OLCString(std::to_string(GetValue()).c_str()), text);
  return text;
}

int16_t GTotalMemoryFeature::Fit(int32_t megabytes) const {
  const auto value = static_cast<int16_t>(std::clamp<int32_t>(megabytes, minimum_, maximum_));
  // Steps count from 0, not from the minimum: with minimum 10 and step 8, 21 becomes 16, while 15
  // falls to 8 and is raised to 10.
  if (!listed_) return static_cast<int16_t>(std::max<int32_t>(value - value % step_, minimum_));
  int16_t fitted = sizes_.front();
  for (int16_t size : sizes_) {
    if (size <= value) fitted = size;
  }
  return fitted;
}

// The digits are counted up to the typed length only, so the number never overflows.
void GTotalMemoryFeature::SetFromText(const OLCString& typed) {
  const std::string text(typed.Data(), std::min<size_t>(typed.Length(), kMemoryTypedLength));
  int32_t megabytes = 0;
  if (text.empty() || text[0] != '-') {
    for (char c : text) {
      // Reading stops at the first other character, so "128MB" gives 128 and "abc" gives 0, which
      // Fit raises to the lowest size.
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
      megabytes = megabytes * 10 + (c - '0');
    }
  }
  (void)SetValue(Fit(megabytes));
}

// A value between two sizes moves to its neighbour: with 64 and 128, 100 goes up to 128 or down to
// 64.
int16_t GTotalMemoryFeature::ListedStep(int16_t value, bool up) const {
  value = std::clamp(value, sizes_.front(), sizes_.back());
  if (up) {
    const auto next = std::upper_bound(sizes_.begin(), sizes_.end(), value);
    return next != sizes_.end() ? *next : value;
  }
  const auto at = std::lower_bound(sizes_.begin(), sizes_.end(), value);
  return at != sizes_.begin() ? *(at - 1) : value;
}

void GTotalMemoryFeature::SpinStep(int delta) {
  const int16_t value = GetValue();
  const bool up = delta > 0;
  if (listed_) {
    (void)SetValue(ListedStep(value, up));
    return;
  }
  (void)SetValue(static_cast<int16_t>(std::clamp<int32_t>(value + (up ? step_ : -step_), minimum_, maximum_)));
}
