// Restores raster graphics, text graphics, font download commands and pattern paints from
// a binary stream and uses what came back as the writers do.
//
// What must hold:
// - a failed restore hands nothing back;
// - a restored text graphic's escapements cover every character of its text, and every
//   code and advance reads within its arrays;
// - the clipped rectangles of a raster graphic lie within its own, whatever the clip;
// - a restored object saves to bytes that restore and save to the very same bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "GraphRestoreFuzz.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "pipeline/graphics/GPreScaledRasterGraphic.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "writers/GPatternPaint.h"
#include "writers/fonts/text/GDownloadFace.h"
#include "writers/fonts/text/GTextStringGraphic.h"

namespace {

using fuzz::Bytes;

GBitmap SmallBitmap(uint8_t seed) {
  GBitmapDescription description;
  description.rectangle = {0, 0, 3, 2};
  description.bits = 8;
  description.dataSize = 6;
  description.data = new uint8_t[6]{seed, 1, 2, 3, 4, 5};
  description.ownsData = 1;
  return GBitmap(description);
}

void WriteSeeds() {
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  objects.emplace_back(new GRasterGraphic(SmallBitmap(1), nullptr, {0, 0, 3, 2}, {10, 10, 40, 30}, GBitmap()));
  objects.emplace_back(new GPreScaledRasterGraphic(SmallBitmap(2), {0, 0, 3, 2}, {0, 0, 3, 2}, SmallBitmap(3),
                                                   nullptr, 4));
  const std::vector<uint16_t> codes = {0x41, 0x3042, 0xE001};
  objects.emplace_back(new GTextStringGraphic(nullptr, codes, true, 16, std::vector<GPoint>{{1, 2}, {5, 2}, {9, 6}},
                                              1, nullptr));
  const std::vector<uint8_t> bytes = {0x82, 0xA0, 0x41, 0x82};
  const std::vector<int16_t> advances = {3, 4, 5, 6};
  objects.emplace_back(new GTextStringGraphic(nullptr, 17, std::span<const uint8_t>(bytes), advances.data(), 0,
                                              GPoint(7, 8), nullptr, nullptr));
  objects.emplace_back(new GDownloadFace(nullptr, 12));
  objects.emplace_back(new GPatternPaint(SmallBitmap(4), 1, 0));
  for (const auto& object : objects) fuzz::WriteSeed(fuzz::SavedGraph(fuzz::GraphFormat::kBinary, object.get()));
}

void CheckText(const GTextStringGraphic& graphic) {
  const GTextString* text = graphic.GetText();
  const GTextEscapements* escapements = graphic.GetEscapements();
  if (text == nullptr) return;
  if (text->CodeWidth() != 1 && text->CodeWidth() != 2) fuzz::Report("a text of another code width was restored");
  if (escapements != nullptr && escapements->CharacterCount() < text->Length()) {
    fuzz::Report("escapements shorter than their text were restored");
  }
  int32_t sum = 0;
  for (uint32_t i = 0; i < text->Length(); ++i) {
    sum += text->CodeAt(i);
    if (escapements != nullptr) sum += escapements->XAdvance(i) + escapements->YAdvance(i);
  }
  sum += graphic.HasUserDefinedChars() ? 1 : 0;
  if (sum == 0x7FFFFFFF) fuzz::Report("unreachable: keeps the reads");
}

bool Within(const GRect& inner, const GRect& outer) {
  return inner == GRect() || (inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
                              inner.bottom <= outer.bottom);
}

void CheckRaster(const GRasterGraphic& raster, const uint8_t* data, size_t size) {
  // The clip comes from the input's last eight bytes.
  GRect bounds;
  if (size >= 8) {
    const uint8_t* at = data + size - 8;
    bounds = GRect{static_cast<int16_t>(at[0] | at[1] << 8), static_cast<int16_t>(at[2] | at[3] << 8),
                   static_cast<int16_t>(at[4] | at[5] << 8), static_cast<int16_t>(at[6] | at[7] << 8)};
  }
  const GClipToSingleRectangle clip(bounds, kInterior, kNonZeroWinding, 0);
  GRect source;
  GRect destination;
  (void)raster.ComputeClippedRect(&clip, source, destination);
  const GRect given = raster.GetSourceRect();
  const GRect target = raster.GetDestinationRect();
  const bool ordered = given.right > given.left && given.bottom > given.top && target.right > target.left &&
                       target.bottom > target.top;
  if (ordered && (!Within(source, given) || !Within(destination, target))) {
    fuzz::Report("a clipped rectangle lies outside the graphic's own");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OLCollectable* restored = nullptr;
  if (!fuzz::RestoredGraph(fuzz::GraphFormat::kBinary, Bytes(data, data + size), restored)) return 0;
  const fuzz::GraphPointer held(restored, &fuzz::DeleteGraph);
  if (auto* text = dynamic_cast<GTextStringGraphic*>(restored)) CheckText(*text);
  if (auto* raster = dynamic_cast<GRasterGraphic*>(restored)) CheckRaster(*raster, data, size);
  return fuzz::FuzzGraphRestore(fuzz::GraphFormat::kBinary, data, size);
}
