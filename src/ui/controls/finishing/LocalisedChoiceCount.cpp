/*
 * Parses the leading decimal digits of a resource string into a number capped at 1000.
 */
#include "ui/controls/finishing/LocalisedChoiceCount.h"

#include "ol/strings/OLWString.h"
#include "ui/utilities/ResourceModule.h"

namespace ui {

int LocalisedChoiceCount() {
  constexpr unsigned kCountString = 11051;
  constexpr int kLimit = 1000;
  OLWString text;
  if (LoadResString(kCountString, text) == 0) return 0;
  int count = 0;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const char16_t digit = text.Data()[i];
    if (digit < u'0' || digit > u'9') return i == 0 ? 0 : count;
    count = count * 10 + (digit - u'0');
    // Stopping here keeps the sum within int however long the string is: "12345" returns 1000 at
    // its fourth digit.
    if (count > kLimit) return kLimit;
  }
  return count;
}

}  // namespace ui
