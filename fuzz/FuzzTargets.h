#pragma once
// The fuzz targets linked into the replay program, by name.

#include <cstddef>
#include <cstdint>
#include <span>

struct FuzzTarget {
  const char* name;                                       // "StringFuzzer"
  int (*testOneInput)(const uint8_t* data, size_t size);  // the target's one input
  int (*initialize)(int* argc, char*** argv);             // null when the target has none
};

// Every target, in the order of their file names.
std::span<const FuzzTarget> FuzzTargets();
