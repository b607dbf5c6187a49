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
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "WriterImageFuzz.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "ol/strings/OLWString.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "writers/GPatternPaint.h"
#include "writers/postscript/GPostScript.h"

namespace {

using fuzz::Bytes;

void WriteSeeds() {
  std::vector<std::unique_ptr<MPersistentObject>> images = fuzz::SeedImages();
  images.emplace_back(new GPatternPaint(fuzz::SeedBitmap(8, 8, 1, Bytes(8, 0x3C), fuzz::TwoColours()), 0, 1));
  fuzz::WriteImageSeeds({0, 5, 10, 15}, images);
}

class PostScriptImageJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
};

void SetJob(GPostScript& writer, int32_t id, int16_t value) {
  writer.FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(value, id));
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
  const std::optional<fuzz::RestoredImage> image = fuzz::RestoreImage(data, size);
  if (!image) return 0;
  const auto& [mode, held, raster, pattern] = *image;

  fuzz::TextChannel channel("text");
  GPostScript writer(OLCString("PostScript"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                     GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies);
  SetJob(writer, attr::kPrintColorAsGray, (mode & 1) != 0 ? 0 : 1);
  SetJob(writer, attr::kPSItem580, (mode & 2) != 0 ? 1 : (mode & 8) != 0 ? 2 : 0);
  if ((mode & 4) != 0) SetJob(writer, attr::kPSItem574, 0);
  PostScriptImageJobDriver driver;
  auto* start = new GDocumentStart(u"fuzz", "J", u"text", &driver, nullptr, 0);
  start->SetChannel(&channel);
  fuzz::PutCommand(writer, start);
  fuzz::PutCommand(writer, new GPageStart());
  const size_t before = channel.text.size();
  if (raster != nullptr) (void)writer.DrawRaster(raster);
  if (pattern != nullptr) (void)writer.DefinePattern(pattern, GPostScript::kBrushPattern);
  (void)writer.Output()->Flush();
  const std::string drawn = channel.text.substr(before);
  if (drawn.find("AP\r\n") != std::string::npos && drawn.find("AR\r\n") == std::string::npos) {
    fuzz::Report("an image was begun and not ended");
  }
  if (mode == 0 && raster != nullptr) CheckPlainHexImage(drawn);
  fuzz::PutCommand(writer, new GPageEnd());
  fuzz::PutCommand(writer, new GDocumentEnd());
  return 0;
}
