#pragma once

#include <cstddef>
#include <cstdint>

// The bounds of what modelgen takes from a description, each far above what the models
// need, so that a damaged or hostile description is refused with a problem rather than
// exhausting the stack, the memory or the time of the run.
namespace DescriptionLimits {

// The bytes of one description file: the models' largest holds about 20 KB.
inline constexpr uint64_t kMostBytes = 1024 * 1024;
// Nodes within nodes, and the levels walked looking for the media pools.
inline constexpr int kMostDepth = 64;
// The nodes and part references met while the stored object is built. A part may stand
// for parts many times over, so a small description can stand for a tree too large to
// build (each level of list parts naming the next twice doubles it); the models meet
// about 700.
inline constexpr size_t kMostNodes = 10000;
// The bytes of a string value that a problem shows.
inline constexpr size_t kMostShownBytes = 40;

}  // namespace DescriptionLimits
