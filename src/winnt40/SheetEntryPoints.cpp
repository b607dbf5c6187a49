// The stand-in for the common property sheet's function of a page shown on its own.
#include "winnt40/EntryPoints.h"

LONG_PTR NonPropPageSheet(HANDLE, UINT, LPARAM lParam1, LPARAM) { return lParam1; }
