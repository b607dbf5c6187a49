#pragma once

#include "ol/strings/OLWString.h"

namespace ui {

// The text as one argument of a program's command line, between double quotes and
// escaped so the started program's C run-time hands it over exactly as it is, blanks,
// quotes and trailing backslashes included.
OLWString CommandLineArgument(const OLWString& text);

}  // namespace ui
