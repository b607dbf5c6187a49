#pragma once
// Conversion between the narrow strings in which the model keeps names and texts and the
// wide strings of the Windows interfaces, through the multibyte conversion of the
// process's current C locale (whose code page start-up sets to the system's ANSI one).

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// The narrow text up to its first NUL, converted; empty when it cannot be converted.
// Answers 1.
int NarrowToWide(const OLCString& narrow, OLWString& wide);
// Pure ASCII text byte for byte whatever the locale; anything else converted, empty when
// a character has no form in the code page. Answers 1.
int WideToNarrow(const OLWString& wide, OLCString& narrow);
