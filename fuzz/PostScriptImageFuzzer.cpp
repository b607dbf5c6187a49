// Restores a raster graphic or a pattern paint from a binary stream (as a spooled page
// holds them) and writes it through the PostScript writer: bitmaps of any depth, palette
// and size, pixels held LZW-compressed, damaged or not. The input's first byte chooses the
// job: bit 0 colour, bit 1 ASCII85, bit 2 tagged binary, bit 3 run-length rows.
//
// What must hold:
// - nothing the bitmap holds ends the writer or reads outside its data;
// - an image that was begun is ended, so the procedure set is never left reading data;
// - with hex rows as they are, the image carries exactly the digits of the rows it declared.

#include <cctype>
#include <cstdint>
#include <cstdio>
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
#include "writers/postscript/GPostScript.h"

namespace {

using fuzz::Bytes;

class TextChannel : public GOutputChannel {
 public:
  TextChannel() : GOutputChannel(OLCString("text")) {}
  uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override {
    text.append(static_cast<const char*>(bytes), count);
    written = count;
    AddBytesWritten(count);
    return 0;
  }
  bool IsOpen() override { return true; }
  std::string text;
};

GBitmap Bitmap(int16_t width, int16_t height, uint8_t bits, const Bytes& data, GPaletteTable* palette,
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

GPaletteTable* TwoColours() {
  const GRGBColor black(0, 0, 0, 255);
  const GRGBColor red(255, 0, 0, 255);
  return new GPaletteTable(std::vector<const GRGBColor*>{&black, &red});
}

Bytes Lzw(const Bytes& pixels) {
  GByteInStream input(pixels);
  GByteOutStream codes;
  GLzwCoder coder;
  if (!coder.AllocateBanks() || !coder.Encode(input, codes)) return {};
  Bytes data = {static_cast<uint8_t>(pixels.size()), static_cast<uint8_t>(pixels.size() >> 8), 0, 0};
  data.insert(data.end(), codes.Bytes().begin(), codes.Bytes().begin() + static_cast<ptrdiff_t>(codes.Tell()));
  return data;
}

void WriteSeeds() {
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  const GRect place{100, 100, 400, 300};
  objects.emplace_back(new GRasterGraphic(Bitmap(8, 2, 1, {0x0F, 0xF0}, TwoColours()), nullptr, {0, 0, 8, 2}, place,
                                          GBitmap()));
  objects.emplace_back(new GRasterGraphic(Bitmap(4, 2, 4, {0x01, 0x10, 0x11, 0x00}, TwoColours()), nullptr,
                                          {0, 0, 4, 2}, place, GBitmap()));
  objects.emplace_back(new GRasterGraphic(Bitmap(3, 2, 8, {0, 64, 128, 192, 255, 7}, nullptr), nullptr, {0, 0, 3, 2},
                                          place, GBitmap()));
  objects.emplace_back(new GRasterGraphic(Bitmap(2, 2, 24, Bytes(12, 0x80), nullptr), nullptr, {0, 0, 2, 2}, place,
                                          GBitmap()));
  objects.emplace_back(new GRasterGraphic(Bitmap(16, 16, 8, Lzw(Bytes(256, 96)), nullptr, 3), nullptr,
                                          {0, 0, 16, 16}, place, GBitmap()));
  objects.emplace_back(new GPatternPaint(Bitmap(16, 2, 1, {0xAA, 0x55, 0xF0, 0x0F}, nullptr), 1, 0));
  objects.emplace_back(new GPatternPaint(Bitmap(8, 8, 1, Bytes(8, 0x3C), TwoColours()), 0, 1));
  for (uint8_t mode = 0; mode < 16; mode += 5) {
    for (const auto& object : objects) {
      Bytes seed{mode};
      const Bytes graph = fuzz::SavedGraph(fuzz::GraphFormat::kBinary, object.get());
      seed.insert(seed.end(), graph.begin(), graph.end());
      fuzz::WriteSeed(seed);
    }
  }
}

class FuzzJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
};

void SetJob(GPostScript& writer, int32_t id, int16_t value) {
  writer.FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(value, id));
}

void Put(GPostScript& writer, GCommand* command) {
  const GCommandRef held(command);
  const GCommandRef result(writer.PutCommand(command));
}

// The digits between the image's "l" and its ">" against rows x row bytes of the
// BeginImage operands, when the rows go as plain hex.
void CheckPlainHexImage(const std::string& text) {
  const size_t begin = text.find(" g AP\r\n");
  if (begin == std::string::npos) return;
  const size_t line = text.rfind("\r\n", begin);
  int mapping = 0;
  int depth = 0;
  int width = 0;
  int height = 0;
  if (std::sscanf(text.c_str() + (line == std::string::npos ? 0 : line + 2), "%d h %d i %d j %d k", &mapping, &depth,
                  &width, &height) != 4) {
    fuzz::Report("an image without its operands");
  }
  const size_t space = text.rfind(" AK\r\n", begin);
  const bool rgb = mapping == 0 && space != std::string::npos && space > 0 && text[space - 1] == '1';
  const size_t data = text.find(" l \r\n", begin);
  const size_t end = text.find(">\r\nAR\r\n", begin);
  if (data == std::string::npos || end == std::string::npos || end < data) fuzz::Report("an image left open");
  const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(depth)} * (rgb ? 3 : 1) * static_cast<uint32_t>(width) + 7) / 8;
  uint64_t digits = 0;
  for (size_t i = data + 5; i < end; ++i) digits += std::isxdigit(static_cast<unsigned char>(text[i])) ? 1 : 0;
  if (digits != 2 * rowBytes * static_cast<uint32_t>(height)) fuzz::Report("the image's data is not its rows");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  OLCollectable* restored = nullptr;
  if (!fuzz::RestoredGraph(fuzz::GraphFormat::kBinary, Bytes(data + 1, data + size), restored)) return 0;
  const fuzz::GraphPointer held(restored, &fuzz::DeleteGraph);
  auto* raster = dynamic_cast<GRasterGraphic*>(restored);
  auto* pattern = dynamic_cast<GPatternPaint*>(restored);
  if (raster == nullptr && pattern == nullptr) return 0;

  TextChannel channel;
  GPostScript writer(OLCString("PostScript"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                     GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  SetJob(writer, attr::kPrintColorAsGray, (mode & 1) != 0 ? 0 : 1);
  SetJob(writer, attr::kPSItem580, (mode & 2) != 0 ? 1 : (mode & 8) != 0 ? 2 : 0);
  if ((mode & 4) != 0) SetJob(writer, attr::kPSItem574, 0);
  FuzzJobDriver driver;
  auto* start = new GDocumentStart(u"fuzz", "J", u"text", &driver, nullptr, 0);
  start->SetChannel(&channel);
  Put(writer, start);
  Put(writer, new GPageStart());
  const size_t before = channel.text.size();
  if (raster != nullptr) (void)writer.DrawRaster(raster);
  if (pattern != nullptr) (void)writer.DefinePattern(pattern, GPostScript::kBrushPattern);
  (void)writer.Output()->Flush();
  const std::string drawn = channel.text.substr(before);
  if (drawn.find("AP\r\n") != std::string::npos && drawn.find("AR\r\n") == std::string::npos) {
    fuzz::Report("an image was begun and not ended");
  }
  if (mode == 0 && raster != nullptr) CheckPlainHexImage(drawn);
  Put(writer, new GPageEnd());
  Put(writer, new GDocumentEnd());
  return 0;
}
