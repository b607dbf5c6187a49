#pragma once
// The user's regional settings the paper controls show sizes in: the measurement system
// and the decimal separator, from HKEY_CURRENT_USER "Control Panel\International".

#include "ol/strings/OLCString.h"

namespace paper {

// True when "iMeasure" is "1" (inches); false for anything else and when it cannot be read.
bool MeasuresInInches();
// "sDecimal", or "." when it cannot be read or is empty.
OLCString DecimalSeparator();

}  // namespace paper
