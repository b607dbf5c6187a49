#include "model/media/TrayBinFields.h"

namespace model {

// An absolute level below 0 or a negative percentage would store a count of sheets no
// tray can hold, so both are refused along with values beyond the capacity.
bool TrayBinFields::SetLevel(int32_t value, bool isPercentage) {
  if (!isPercentage) {
    if (value < 0 || value >= capacity) return false;
    level = value;
    return true;
  }
  if (capacity <= 0 || value < 0 || value > 100) return false;
  level = static_cast<int32_t>(int64_t{capacity} * value / 100);
  return true;
}

}  // namespace model
