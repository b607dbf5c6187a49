#pragma once

#include <cstdint>
#include <vector>

class GCapabilities;

// The layout a document takes when its paper lies outside the device's paper and it is
// fitted to a paper the printer takes: one page per sheet, at full size, no booklet, and
// TrueType text not sent as bitmaps where the printer cannot scale them. The paper-size
// control asks before it lays this over the user's layout; the job driver lays it over a
// job it fits to the device's paper.
class SimpleLayout {
 public:
  struct Setting {
    int32_t id;
    int16_t value;
  };

  // The settings of the simple layout, in the order they are set. `layout` is the model's
  // layout capabilities (null when it has none): its first bit says bitmaps scale.
  [[nodiscard]] static std::vector<Setting> Settings(const GCapabilities* layout);
};
