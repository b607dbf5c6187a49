#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// What every quick-set combo of one sheet shows, shared by the wrappers of all its tabs so
// that each tab shows the same state. The wrappers hold it together; the context's
// quick-set record only points to it while one of them lives.
struct GQuickSetWrapperState {
  // The combo's states.
  static constexpr int16_t kDefault = 0;    // the default set, equal to the settings
  static constexpr int16_t kSelected = 1;   // a named set, equal to the settings
  static constexpr int16_t kModified = 2;   // the settings differ from every set chosen
  static constexpr int16_t kRenaming = 3;   // the user edits the chosen set's name
  static constexpr int16_t kTypingNew = 4;  // the user types a name for a new set

  int16_t state = kModified;
  // The default set is (re)built when the next wrapper attaches.
  int32_t rebuildNeeded = 1;
  // The combo's text as the user typed it, which the code page may not hold.
  OLWString typedName;
  OLCString defaultName;
  OLCString placeholder;
};
