#pragma once
// Conversion between the narrow strings in which the model keeps names and texts and the
// wide strings of the Windows interfaces, through the multibyte conversion of the
// process's current C locale (whose code page start-up sets to the system's ANSI one).

#include <optional>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// The narrow text up to its first NUL, converted; empty when it cannot be converted.
// Answers 1.
int NarrowToWide(const OLCString& narrow, OLWString& wide);
// The same conversion as a value.
[[nodiscard]] OLWString WideFromNarrow(const OLCString& narrow);
// Pure ASCII text byte for byte whatever the locale; anything else converted, empty when
// a character has no form in the code page. Answers 1.
int WideToNarrow(const OLWString& wide, OLCString& narrow);
// The narrow form of a text when it holds the whole text; nullopt when the code page lacks
// one of its characters. A text typed by the user that the model keeps narrow (a name, a
// watermark's text) is taken only through this, so that nothing is kept cut or empty.
std::optional<OLCString> WholeNarrow(const OLWString& wide);
