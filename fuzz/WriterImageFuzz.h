#pragma once
// What the targets that write restored images through a writer share (Pcl5ImageFuzzer,
// PostScriptImageFuzzer): their input, a mode byte and then a raster graphic or a pattern
// paint saved as a binary graph; the channel that keeps what the writer sends; and the
// bitmaps, palette and LZW-held pixels their seeds are made of.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GraphRestoreFuzz.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "writers/GPatternPaint.h"

namespace fuzz {

// A channel, named `name`, that keeps every byte the writer sends in `text`.
class TextChannel : public GOutputChannel {
 public:
  explicit TextChannel(const char* name) : GOutputChannel(OLCString(name)) {}
  uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override {
    text.append(static_cast<const char*>(bytes), count);
    written = count;
    AddBytesWritten(count);
    return 0;
  }
  bool IsOpen() override { return true; }
  std::string text;
};

// The input once restored: its mode byte and the image, one of `raster` and `pattern`.
struct RestoredImage {
  uint8_t mode = 0;
  GraphPointer held{nullptr, &DeleteGraph};
  GRasterGraphic* raster = nullptr;
  GPatternPaint* pattern = nullptr;
};

// Nothing when the input holds no mode byte, does not restore, or restores to something
// other than a raster graphic or a pattern paint.
inline std::optional<RestoredImage> RestoreImage(const uint8_t* data, size_t size) {
  if (size < 1) return std::nullopt;
  OLCollectable* restored = nullptr;
  if (!RestoredGraph(GraphFormat::kBinary, Bytes(data + 1, data + size), restored)) return std::nullopt;
  RestoredImage image;
  image.mode = data[0];
  image.held.reset(restored);
  image.raster = dynamic_cast<GRasterGraphic*>(restored);
  image.pattern = dynamic_cast<GPatternPaint*>(restored);
  if (image.raster == nullptr && image.pattern == nullptr) return std::nullopt;
  return image;
}

// Puts one command through the writer, which may hand back another; both are released.
template <class Writer>
void PutCommand(Writer& writer, GCommand* command) {
  const GCommandRef held(command);
  const GCommandRef result(writer.PutCommand(command));
}

inline GBitmap SeedBitmap(int16_t width, int16_t height, uint8_t bits, const Bytes& data, GPaletteTable* palette,
                          int32_t compression = 0) {
  GBitmapDescription description;
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.dataSize = static_cast<uint32_t>(data.size());
  description.data = new uint8_t[data.size()];
  std::copy(data.begin(), data.end(), description.data);
  description.ownsData = 1;
  description.palette = palette;
  description.compressionKind = compression;
  return GBitmap(description);
}

inline GPaletteTable* TwoColours() {
  const GRGBColor black(0, 0, 0, 255);
  const GRGBColor red(255, 0, 0, 255);
  return new GPaletteTable(std::vector<const GRGBColor*>{&black, &red});
}

// The pixels LZW-coded after their count (32 bits, little-endian), as a bitmap of
// compression kind 3 holds them.
inline Bytes Lzw(const Bytes& pixels) {
  GByteInStream input(pixels);
  GByteOutStream codes;
  GLzwCoder coder;
  if (!coder.AllocateBanks() || !coder.Encode(input, codes)) return {};
  Bytes data = {static_cast<uint8_t>(pixels.size()), static_cast<uint8_t>(pixels.size() >> 8), 0, 0};
  data.insert(data.end(), codes.Bytes().begin(), codes.Bytes().begin() + static_cast<ptrdiff_t>(codes.Tell()));
  return data;
}

// The images both targets' seeds hold, in their order: rasters of depth 1, 4, 8 and 24, an
// LZW-held one, and a pattern of depth 1; each target adds a pattern of its own after them.
inline std::vector<std::unique_ptr<MPersistentObject>> SeedImages() {
  std::vector<std::unique_ptr<MPersistentObject>> images;
  const GRect place{100, 100, 400, 300};
  images.emplace_back(new GRasterGraphic(SeedBitmap(8, 2, 1, {0x0F, 0xF0}, TwoColours()), nullptr, {0, 0, 8, 2},
                                         place, GBitmap()));
  images.emplace_back(new GRasterGraphic(SeedBitmap(4, 2, 4, {0x01, 0x10, 0x11, 0x00}, TwoColours()), nullptr,
                                         {0, 0, 4, 2}, place, GBitmap()));
  images.emplace_back(new GRasterGraphic(SeedBitmap(3, 2, 8, {0, 64, 128, 192, 255, 7}, nullptr), nullptr,
                                         {0, 0, 3, 2}, place, GBitmap()));
  images.emplace_back(new GRasterGraphic(SeedBitmap(2, 2, 24, Bytes(12, 0x80), nullptr), nullptr, {0, 0, 2, 2},
                                         place, GBitmap()));
  images.emplace_back(new GRasterGraphic(SeedBitmap(16, 16, 8, Lzw(Bytes(256, 96)), nullptr, 3), nullptr,
                                         {0, 0, 16, 16}, place, GBitmap()));
  images.emplace_back(new GPatternPaint(SeedBitmap(16, 2, 1, {0xAA, 0x55, 0xF0, 0x0F}, nullptr), 1, 0));
  return images;
}

// One seed for each mode and image: the mode byte, then the image saved as a binary graph.
inline void WriteImageSeeds(std::initializer_list<uint8_t> modes,
                            const std::vector<std::unique_ptr<MPersistentObject>>& images) {
  for (const uint8_t mode : modes) {
    for (const auto& image : images) {
      Bytes seed{mode};
      const Bytes graph = SavedGraph(GraphFormat::kBinary, image.get());
      seed.insert(seed.end(), graph.begin(), graph.end());
      WriteSeed(seed);
    }
  }
}

}  // namespace fuzz
