#pragma once

#include <cstdint>

// The object library's version number.
inline constexpr uint32_t OLLibraryVersion() { return 0x700; }
