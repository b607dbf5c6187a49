// Restores a raster graphic or a pattern paint from a binary stream (as a spooled page
// holds them) and writes it through the PCL 5 writer: bitmaps of any depth, palette and
// size, pixels held LZW-compressed, damaged or not. The input's first byte chooses the
// job: bits 0-1 the colour treatment (colour, grey, or halftoned by the driver), bit 2 a
// raster job, bit 3 a clip of three rectangles, bits 4-5 the page transform's scale, bit 6
// no halftone matrix.
//
// What must hold:
// - nothing the bitmap holds ends the writer or reads outside its data;
// - what the writer sends reads to its end with the tests' independent PCL 5 reader, so
//   every data command carries the bytes it announces;
// - a raster image that was started is ended.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "GraphRestoreFuzz.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/values/GRectList.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/PclStream.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

using fuzz::Bytes;

class Pcl5ImageChannel : public GOutputChannel {
 public:
  Pcl5ImageChannel() : GOutputChannel(OLCString("bytes")) {}
  uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override {
    text.append(static_cast<const char*>(bytes), count);
    written = count;
    AddBytesWritten(count);
    return 0;
  }
  bool IsOpen() override { return true; }
  std::string text;
};

GBitmap Pcl5ImageBitmap(int16_t width, int16_t height, uint8_t bits, const Bytes& data, GPaletteTable* palette,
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

GPaletteTable* Pcl5ImageTwoColours() {
  const GRGBColor black(0, 0, 0, 255);
  const GRGBColor red(255, 0, 0, 255);
  return new GPaletteTable(std::vector<const GRGBColor*>{&black, &red});
}

Bytes Pcl5ImageLzw(const Bytes& pixels) {
  GByteInStream input(pixels);
  GByteOutStream codes;
  GLzwCoder coder;
  if (!coder.AllocateBanks() || !coder.Encode(input, codes)) return {};
  Bytes data = {static_cast<uint8_t>(pixels.size()), static_cast<uint8_t>(pixels.size() >> 8), 0, 0};
  data.insert(data.end(), codes.Bytes().begin(), codes.Bytes().begin() + static_cast<ptrdiff_t>(codes.Tell()));
  return data;
}

void WritePcl5ImageSeeds() {
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  const GRect place{100, 100, 400, 300};
  objects.emplace_back(new GRasterGraphic(Pcl5ImageBitmap(8, 2, 1, {0x0F, 0xF0}, Pcl5ImageTwoColours()), nullptr,
                                          {0, 0, 8, 2}, place, GBitmap()));
  objects.emplace_back(new GRasterGraphic(Pcl5ImageBitmap(4, 2, 4, {0x01, 0x10, 0x11, 0x00}, Pcl5ImageTwoColours()),
                                          nullptr, {0, 0, 4, 2}, place, GBitmap()));
  objects.emplace_back(new GRasterGraphic(Pcl5ImageBitmap(3, 2, 8, {0, 64, 128, 192, 255, 7}, nullptr), nullptr,
                                          {0, 0, 3, 2}, place, GBitmap()));
  objects.emplace_back(new GRasterGraphic(Pcl5ImageBitmap(2, 2, 24, Bytes(12, 0x80), nullptr), nullptr, {0, 0, 2, 2},
                                          place, GBitmap()));
  objects.emplace_back(new GRasterGraphic(Pcl5ImageBitmap(16, 16, 8, Pcl5ImageLzw(Bytes(256, 96)), nullptr, 3),
                                          nullptr, {0, 0, 16, 16}, place, GBitmap()));
  objects.emplace_back(new GPatternPaint(Pcl5ImageBitmap(16, 2, 1, {0xAA, 0x55, 0xF0, 0x0F}, nullptr), 1, 0));
  objects.emplace_back(new GPatternPaint(Pcl5ImageBitmap(8, 8, 8, Bytes(64, 0x3C), nullptr), 0, 1));
  for (const uint8_t mode : {0x00, 0x01, 0x02, 0x06, 0x0B, 0x18, 0x21, 0x42}) {
    for (const auto& object : objects) {
      Bytes seed{mode};
      const Bytes graph = fuzz::SavedGraph(fuzz::GraphFormat::kBinary, object.get());
      seed.insert(seed.end(), graph.begin(), graph.end());
      fuzz::WriteSeed(seed);
    }
  }
}

class Pcl5ImageJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
  int32_t GetDeviceColorClass() const override { return 0; }
  int32_t IsRasterMode(int32_t) const override { return rasterMode; }
  int32_t rasterMode = 0;
};

void Pcl5ImagePut(GPcl5e& writer, GCommand* command) {
  const GCommandRef held(command);
  const GCommandRef result(writer.PutCommand(command));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WritePcl5ImageSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  OLCollectable* restored = nullptr;
  if (!fuzz::RestoredGraph(fuzz::GraphFormat::kBinary, Bytes(data + 1, data + size), restored)) return 0;
  const fuzz::GraphPointer held(restored, &fuzz::DeleteGraph);
  auto* raster = dynamic_cast<GRasterGraphic*>(restored);
  auto* pattern = dynamic_cast<GPatternPaint*>(restored);
  if (raster == nullptr && pattern == nullptr) return 0;

  Pcl5ImageChannel channel;
  GPcl5e writer(OLCString("PCL5"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  const uint8_t thresholds[] = {32, 96, 160, 224, 64, 128, 192, 255, 16};
  if ((mode & 0x40) == 0) {
    auto* matrices = new MPersistentComposite(attr::kPDLHalftoneData);
    matrices->Add(new GDitherMatrix(3, 3, thresholds, 600));
    writer.GetAttributes()->Add(matrices);
  }
  const int16_t treatment[] = {0, 1, 3, 3};
  writer.FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(treatment[mode & 3], attr::kPrintColorAsGray));
  writer.FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(1, attr::kPatternScalingChoice));
  Pcl5ImageJobDriver driver;
  driver.rasterMode = (mode & 4) != 0 ? 1 : 0;
  auto* start = new GDocumentStart(u"fuzz", "J", u"bytes", &driver, nullptr, 0);
  start->SetChannel(&channel);
  Pcl5ImagePut(writer, start);
  Pcl5ImagePut(writer, new GPageStart());
  writer.ConfigureColour();
  MPersistentObject* graphicState = writer.FindState(GPeripheral::kGraphicStateId);
  if ((mode & 8) != 0 && graphicState != nullptr) {
    GRectList rects;
    rects.Append({0, 0, 150, 150});
    rects.Append({150, 120, 420, 260});
    rects.Append({-20, 250, 90, 400});
    graphicState->Add(new GClipToRectangle(rects, 0, 1, attr::kClip));
  }
  if ((mode & 0x30) != 0 && graphicState != nullptr) {
    const float scale = static_cast<float>((mode >> 4) & 3) * 0.75F;
    graphicState->Add(new GTransformAttribute(0, GPoint{40, -30}, {scale, scale}));
  }
  PclStreamFlush(writer.Stream());
  const size_t before = channel.text.size();
  if (raster != nullptr) (void)writer.DrawRaster(raster);
  uint8_t objectType = 0;
  if (pattern != nullptr) (void)writer.DefinePattern(pattern, 3, objectType);
  PclStreamFlush(writer.Stream());
  const std::string drawn = channel.text.substr(before);
  const pcl5test::Parsed parsed = pcl5test::Parse(drawn);
  if (!parsed.ok()) fuzz::Report(("the writer's bytes do not read back: " + parsed.error).c_str());
  if (raster != nullptr && parsed.Count("ESC*rA") != parsed.Count("ESC*rC")) {
    fuzz::Report("a raster image was started and not ended");
  }
  Pcl5ImagePut(writer, new GPageEnd());
  Pcl5ImagePut(writer, new GDocumentEnd());
  return 0;
}
