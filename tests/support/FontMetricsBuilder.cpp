/*
 * Builds PFM and PCM files in memory, low byte first, by appending each part to a growing vector
 * and writing its offset into a field reserved earlier. Offsets inside a PFM count from its own
 * first byte, so BuildPcm can copy finished PFM files in behind the cartridge name without
 * adjusting them.
 */
#include "support/FontMetricsBuilder.h"

namespace test {
namespace {

void PutMetricU16(std::vector<uint8_t>& out, size_t at, size_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutMetricU32(std::vector<uint8_t>& out, size_t at, size_t value) {
  PutMetricU16(out, at, value & 0xFFFF);
  PutMetricU16(out, at + 2, (value >> 16) & 0xFFFF);
}

size_t AppendMetricText(std::vector<uint8_t>& out, const std::string& text) {
  const size_t at = out.size();
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  return at;
}

constexpr size_t kPfmHeaderBytes = 117;
constexpr size_t kExtensionBytes = 30;
constexpr size_t kDriverInfoBytes = 40;

}  // namespace

std::vector<uint8_t> BuildPfm(const PfmSpec& spec) {
  std::vector<uint8_t> out(kPfmHeaderBytes, 0);
  PutMetricU16(out, 0, 0x0100);
  PutMetricU16(out, 66, spec.type);
  out[80] = spec.italic;
  PutMetricU16(out, 83, spec.weight);
  out[85] = spec.charSet;
  PutMetricU16(out, 88, spec.pixHeight);
  out[90] = spec.pitchAndFamily;
  out[95] = spec.firstChar;
  out[96] = spec.lastChar;
  if ((spec.pitchAndFamily & 1) != 0) {
    // One 16-bit entry for each character and one more: 32 to 126 gives 126 - 32 + 2 = 96 entries,
    // 192 bytes, all left zero. The extension table then starts at 117 + 192 = 309 instead of 117.
    const size_t widths = spec.lastChar >= spec.firstChar ? spec.lastChar - spec.firstChar + 2 : 2;
    out.resize(out.size() + 2 * widths, 0);
  }
  const size_t extension = out.size();
  out.resize(extension + kExtensionBytes, 0);
  PutMetricU16(out, extension, kExtensionBytes);
  PutMetricU32(out, 101, AppendMetricText(out, spec.device));
  PutMetricU32(out, 105, AppendMetricText(out, spec.face));
  const size_t driverInfo = out.size();
  out.resize(driverInfo + kDriverInfoBytes, 0);
  PutMetricU32(out, extension + 22, driverInfo);
  PutMetricU32(out, driverInfo + 8, AppendMetricText(out, spec.selection));
  if (!spec.secondSelection.empty()) {
    // This goes behind the zero byte that ends the first selection string, so a reader following
    // the driver information's offset still stops before the marker.
    out.insert(out.end(), {'~', 'X', 'L', '~'});
    (void)AppendMetricText(out, spec.secondSelection);
  }
  PutMetricU32(out, 2, out.size());
  return out;
}

std::vector<uint8_t> BuildPcm(const std::string& name, const std::vector<std::vector<uint8_t>>& pfms) {
  std::vector<uint8_t> out(16, 0);
  out[0] = 'P';
  out[1] = 'C';
  out[2] = 'M';
  PutMetricU32(out, 8, AppendMetricText(out, name));
  // Taken before the loop, so this is the offset of the first PFM file, just past the name's
  // terminator.
  PutMetricU32(out, 12, out.size());
  for (const std::vector<uint8_t>& pfm : pfms) out.insert(out.end(), pfm.begin(), pfm.end());
  PutMetricU32(out, 4, out.size());
  return out;
}

}  // namespace test
