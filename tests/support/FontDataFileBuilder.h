#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// One font of a font-data file as a test describes it.
struct FontDataFont {
  std::string name;
  std::string data;
  std::vector<uint16_t> symbolSets;
  uint16_t weight = 400;
  uint16_t italic = 0;
  uint8_t pitchAndFamily = 0;
  uint8_t formatAndHidden = 2;
  uint16_t fontValue = 0;
};

// The bytes of a font-data file: the 36-byte header with the loaded length, the stamp and
// the entry offsets, then each entry's 28-byte header, further symbol sets, name and data.
std::vector<uint8_t> BuildFontDataFile(const std::vector<FontDataFont>& fonts, uint32_t stamp);

}  // namespace test
