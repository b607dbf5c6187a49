#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"

// The kinds of port a port name stands for.
enum class PortKind : int32_t {
  kOther = 0,
  kNamed = 1,     // any other name ending in ':'
  kFile = 2,      // "FILE:"
  kParallel = 3,  // "LPTn" or "LPTn:"
  kSerial = 4,    // "COMn" or "COMn:"
  kNetwork = 5,   // "\\server\queue"
};

// The kind of a port, tested in this order on the narrow form of the name: two leading
// backslashes, a parallel or serial device with one digit, "file:", a trailing ':'.
// Device prefixes and "file:" compare without regard to case.
PortKind ClassifyPortName(const OLWString& portName);
