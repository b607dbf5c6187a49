#include "model/values/TextConversion.h"

int NarrowToWide(const OLCString& narrow, OLWString& wide) {
  wide = OLWString(narrow.Data(), OLWString::multiByte);
  return 1;
}

int WideToNarrow(const OLWString& wide, OLCString& narrow) {
  narrow = wide.HasOnlyAscii() ? wide.AsciiBytes() : wide.MultiByteString();
  return 1;
}
