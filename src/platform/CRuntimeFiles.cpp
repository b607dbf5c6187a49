/*
 * Hands both file calls to the C library with their arguments unchanged.
 */
#include "platform/CRuntimeFiles.h"

namespace plat {

FILE* fopen(const char* windowsPath, const char* mode) { return std::fopen(windowsPath, mode); }

int remove(const char* windowsPath) { return std::remove(windowsPath); }

}  // namespace plat
