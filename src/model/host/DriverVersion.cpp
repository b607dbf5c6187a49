/*
 * Answers version and build queries from fixed constants, so compiling again does not change what
 * callers are told.
 */
#include "model/host/DriverVersion.h"

namespace {

constexpr uint32_t kVersionHigh = 0x00040002;
constexpr uint32_t kVersionLow = 0x00010008;

}  // namespace

void GetDriverVersion(uint32_t& high, uint32_t& low) {
  high = kVersionHigh;
  low = kVersionLow;
}

const char* GetDriverBuildDate() { return "Jun 29 2001"; }

const char* GetDriverBuildTime() { return "21:42:28"; }
