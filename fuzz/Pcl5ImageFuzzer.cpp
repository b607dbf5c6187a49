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
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "WriterImageFuzz.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/values/GRectList.h"
#include "ol/strings/OLWString.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/PclStream.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

using fuzz::Bytes;

void WritePcl5ImageSeeds() {
  std::vector<std::unique_ptr<MPersistentObject>> images = fuzz::SeedImages();
  images.emplace_back(new GPatternPaint(fuzz::SeedBitmap(8, 8, 8, Bytes(64, 0x3C), nullptr), 0, 1));
  fuzz::WriteImageSeeds({0x00, 0x01, 0x02, 0x06, 0x0B, 0x18, 0x21, 0x42}, images);
}

class Pcl5ImageJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
  int32_t GetDeviceColorClass() const override { return 0; }
  int32_t IsRasterMode(int32_t) const override { return rasterMode; }
  int32_t rasterMode = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WritePcl5ImageSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<fuzz::RestoredImage> image = fuzz::RestoreImage(data, size);
  if (!image) return 0;
  const auto& [mode, held, raster, pattern] = *image;

  fuzz::TextChannel channel("bytes");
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
  fuzz::PutCommand(writer, start);
  fuzz::PutCommand(writer, new GPageStart());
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
  fuzz::PutCommand(writer, new GPageEnd());
  fuzz::PutCommand(writer, new GDocumentEnd());
  return 0;
}
