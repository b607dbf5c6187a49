#pragma once

#include <string>

namespace stress {

// Writes the bytes into a file of the simulated machine (a Windows path), made anew;
// false when the file cannot be made or written whole.
bool WriteMachineFile(const std::u16string& path, const std::string& bytes);

}  // namespace stress
