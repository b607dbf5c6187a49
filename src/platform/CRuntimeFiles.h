#pragma once
// The C run-time file calls of the driver, taking Windows paths.

#include <cstdio>

namespace plat {

FILE* fopen(const char* windowsPath, const char* mode);
int remove(const char* windowsPath);

}  // namespace plat
