/*
 * Builds a small tile that imitates a light colour by mixing pixels of a strong ink with white
 * ones. The colour's smallest component decides how many pixels are inked, and its full components
 * decide the ink; both become a one-bit bitmap with a two-entry palette.
 */
#include "pipeline/filters/marking/WatermarkPattern.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/bitmaps/GBitmap.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"

namespace {

constexpr int kSide = 16;
constexpr int kRowBytes = kSide / 8;
constexpr uint8_t kFull = 0xFF;

// The entries run from 1 to 255, so darkness 0 leaves the tile entirely white and darkness 255
// inks all of it.
constexpr uint8_t kThresholds[kSide][kSide] = {
    {205, 255, 228, 171, 54, 4, 28, 82, 203, 255, 226, 169, 52, 3, 25, 81},
    {153, 220, 212, 126, 96, 37, 45, 118, 151, 218, 210, 124, 94, 34, 43, 116},
    {97, 62, 70, 104, 136, 181, 173, 127, 99, 65, 72, 106, 139, 185, 176, 131},
    {55, 5, 11, 83, 190, 240, 229, 154, 58, 7, 14, 86, 193, 244, 233, 158},
    {46, 1, 20, 77, 198, 252, 221, 163, 50, 2, 23, 79, 201, 255, 224, 167},
    {90, 29, 38, 111, 145, 213, 206, 119, 92, 32, 41, 114, 148, 216, 209, 122},
    {140, 186, 177, 132, 100, 66, 73, 107, 143, 188, 179, 134, 102, 68, 75, 109},
    {194, 246, 234, 159, 59, 8, 15, 87, 196, 249, 237, 161, 61, 10, 18, 88},
    {202, 255, 225, 168, 51, 2, 24, 80, 204, 255, 227, 170, 53, 3, 26, 82},
    {150, 217, 210, 123, 93, 33, 42, 115, 152, 219, 211, 125, 95, 36, 44, 117},
    {98, 64, 71, 106, 138, 184, 175, 129, 98, 63, 71, 105, 137, 183, 174, 128},
    {57, 6, 13, 85, 192, 242, 232, 157, 56, 5, 12, 84, 191, 241, 231, 155},
    {49, 1, 22, 78, 200, 255, 223, 166, 48, 1, 21, 77, 199, 254, 222, 165},
    {92, 31, 40, 113, 147, 215, 208, 121, 91, 30, 39, 112, 146, 214, 207, 120},
    {144, 189, 180, 135, 103, 69, 76, 110, 142, 187, 178, 133, 101, 67, 74, 108},
    {197, 251, 238, 162, 62, 11, 19, 89, 195, 247, 235, 160, 60, 9, 17, 87},
};

// Just 255 counts as full: 254 becomes 0.
uint8_t KeepFull(uint8_t component) { return component == kFull ? kFull : 0; }

}  // namespace

void MakeWatermarkPattern(GBitmap& out, const GRGBColor& colour) {
  const GRGBColor ink(KeepFull(colour.Red()), KeepFull(colour.Green()), KeepFull(colour.Blue()), kFull);
  const GRGBColor white(kFull, kFull, kFull, kFull);
  // For (255, 128, 128) the darkness is 255 - 128 = 127, so cells with thresholds up to 127 turn
  // red and the rest stay white.
  const int darkness = kFull - std::min({colour.Red(), colour.Green(), colour.Blue()});
  // The trailing parentheses zero the array, so pixels start as palette entry 0, the ink, and the
  // loop sets bits just for white.
  auto* pixels = new uint8_t[kSide * kRowBytes]();
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      // The leftmost pixel is the highest bit: column 10 is the second byte of its row, mask 0x20.
      if (kThresholds[row][column] > darkness) pixels[row * kRowBytes + column / 8] |= 0x80 >> (column % 8);
    }
  }
  GBitmapDescription description;
  // The array is not deleted here; this flag hands it to the bitmap.
  description.ownsData = 1;
  description.data = pixels;
  description.dataSize = kSide * kRowBytes;
  description.rectangle = GRect{0, 0, kSide, kSide};
  description.bits = 1;
  // The order is fixed by the bits above: ink is entry 0, white entry 1.
  description.palette = new GPaletteTable(std::vector<const GRGBColor*>{&ink, &white});
  out = GBitmap(description);
}
