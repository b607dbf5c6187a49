#pragma once
// Small font metric files for the font DIMM tests and fuzz seeds: PFM files in the
// published layout (header, width table of a variable-pitch font, extension table, device
// and face names, driver information pointing at the selection string) and cartridge
// files (PCM) embedding PFM files.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PfmSpec {
  std::string face = "Univers";
  std::string device = "PCL";
  std::string selection = "!XL!A19U!";
  // Written after "~XL~" behind the selection string when not empty.
  std::string secondSelection;
  uint16_t weight = 400;
  uint8_t italic = 0;
  uint8_t charSet = 0;
  uint16_t pixHeight = 0;
  // Bit 0 set: variable pitch, with a width table before the extension table.
  uint8_t pitchAndFamily = 0x20;
  uint8_t firstChar = 32;
  uint8_t lastChar = 126;
  uint16_t type = 0x0080;
};

std::vector<uint8_t> BuildPfm(const PfmSpec& spec);
// A cartridge named `name` holding the PFM files one after another.
std::vector<uint8_t> BuildPcm(const std::string& name, const std::vector<std::vector<uint8_t>>& pfms);

}  // namespace test
