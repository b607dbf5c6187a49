#pragma once
// The class ids kept for the helper classes that test programs register with the class
// factory. No class of the system uses them, so a test class never takes the place of a
// system class, and checks over every system class can leave test classes out (some
// break the rules on purpose, a stored size that under-counts for example).

#include <cstdint>

namespace plat::test {

inline constexpr uint16_t kFirstTestClassId = 0x7E00;
inline constexpr uint16_t kLastTestClassId = 0x7FFF;

constexpr bool IsTestClassId(uint16_t classId) {
  return classId >= kFirstTestClassId && classId <= kLastTestClassId;
}

}  // namespace plat::test
