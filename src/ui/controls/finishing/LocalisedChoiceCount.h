#pragma once

namespace ui {

// The number the resource module's string 11051 holds: above 2, the right-to-left page
// orders and the right-binding booklets are offered. 0 when the string is missing or not
// a number.
int LocalisedChoiceCount();

}  // namespace ui
