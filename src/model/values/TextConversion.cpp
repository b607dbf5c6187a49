/*
 * Converts between narrow and wide text and detects loss by converting back.
 */
#include "model/values/TextConversion.h"

int NarrowToWide(const OLCString& narrow, OLWString& wide) {
  wide = OLWString(narrow.Data(), OLWString::multiByte);
  return 1;
}

OLWString WideFromNarrow(const OLCString& narrow) {
  OLWString wide;
  (void)NarrowToWide(narrow, wide);
  return wide;
}

int WideToNarrow(const OLWString& wide, OLCString& narrow) {
  narrow = wide.HasOnlyAscii() ? wide.AsciiBytes() : wide.MultiByteString();
  return 1;
}

std::optional<OLCString> WholeNarrow(const OLWString& wide) {
  OLCString narrow;
  (void)WideToNarrow(wide, narrow);
  OLWString back;
  (void)NarrowToWide(narrow, back);
  // A text that was emptied by the conversion, or cut at an embedded NUL on the way back, differs
  // from the original here.
  if (!(back == wide)) return std::nullopt;
  return narrow;
}
