#pragma once

#include <cstdint>

// The module's version, 4.2.1.8, as two words of (major << 16 | minor): 0x00040002 and
// 0x00010008.
void GetDriverVersion(uint32_t& high, uint32_t& low);
// The date and the time of day at which this version was built, as the module has always
// reported them.
const char* GetDriverBuildDate();
const char* GetDriverBuildTime();
