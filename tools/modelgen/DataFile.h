#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MPersistentObject;

// The driver data file: one object graph in the object library's binary-file layout. The
// bytes go through the module's own binary file on the simulated machine's drive, so
// they are exactly what the driver reads back. Needs a simulated machine (plat::World).
class DataFile {
 public:
  // The most bytes a data file is read with: the models hold tens of kilobytes, and the
  // driver host takes no larger one.
  static constexpr uint64_t kMostBytes = 16 * 1024 * 1024;

  // The objects' serial numbers (a process-wide count at creation) are cleared first, so
  // that the same model gives the same bytes whatever was made before it.
  [[nodiscard]] static std::vector<uint8_t> Bytes(MPersistentObject& root);
  // The stored object, or null with the reason (the library's message for damaged data).
  [[nodiscard]] static std::unique_ptr<MPersistentObject> Restore(const std::vector<uint8_t>& bytes,
                                                                  std::string& why);
};
