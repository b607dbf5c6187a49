#pragma once
// Exports by ordinal of a module built as a shared object. Its file format has no
// ordinal table, so such a module defines one as data: an array of (ordinal, name of the
// exported function) pairs under the name kOrdinalTableSymbol, ended by a pair whose name
// is null. GetProcAddress with an ordinal answers the named export the table maps it to.

#include "platform/WinTypes.h"

namespace plat {

struct OrdinalExport {
  WORD ordinal;
  const char* name;
};

inline constexpr const char* kOrdinalTableSymbol = "PlatOrdinalExports";

}  // namespace plat
