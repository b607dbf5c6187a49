// Restores a bitmap (with its pixel store and palette) from outside data and reads its
// pixels back in every delivery mode, reduced to a palette too.
//
// Input: byte 0 bit 0 chooses the medium (binary stream or binary file), the rest is a
// saved bitmap. A restore that fails hands nothing back; a restored bitmap delivers at
// most the bytes asked for, and saves to data that restores to an equivalent bitmap
// saving to the very same bytes.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "model/bitmaps/GBitmap.h"
#include "model/bitmaps/GBitmapImp.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/persistence/OLPersistence.h"

namespace {

using fuzz::Bytes;

// Each run restores a bitmap, reads its rows, reads them again from a version reduced to a
// palette, compares a copy of the pixel store with the store, and finally saves, restores and
// saves once more. The switch in the first input byte selects the medium for both directions, so
// data is restored the way it was saved. The file path is shared by saving and restoring, and each
// writes the file anew before reading it. Seeds are built from bitmap descriptions and saved
// through the same function the run uses.
constexpr const char* kBitmapFile = "C:\\fuzz-bitmap.bin";
// Rows read at each edge of the image: enough to reach every layout's corner cases
// without walking a tall image whole.
constexpr int32_t kEdgeRows = 40;
constexpr int32_t kRowModes[] = {GBitmapImp::kGrayMode, 1, GBitmapImp::kColorMode, GBitmapImp::kOppositeOrderMode, 4};

// Given to the restore as the test for the root object, which is what makes the static_cast in
// RestoredBitmap valid. A null object fails the test.
bool IsBitmap(const OLCollectable* object) { return dynamic_cast<const GBitmap*>(object) != nullptr; }

Bytes SavedBitmap(bool toFile, const GBitmap& bitmap) {
  if (toFile) {
    plat::remove(kBitmapFile);
    {
      // Closed explicitly to learn whether the last writes succeeded, and before the file is read
      // back.
      OLBinaryFile file(kBitmapFile, "wb+");
      OLSaveObjectToFile(file, &bitmap);
      if (!file.Close()) fuzz::Report("a bitmap could not be saved to a file");
    }
    return fuzz::ReadSimulatedFile(kBitmapFile);
  }
  OLMemoryStreamBuf buffer;
  {
    OLBinaryOutStream stream(buffer);
    OLSaveObject(stream, &bitmap);
    // Brings everything into the buffer before its bytes are taken.
    stream.Flush();
  }
  return buffer.Bytes();
}

// Gives null when the data does not restore, which for arbitrary input is an ordinary outcome;
// otherwise the caller owns the bitmap.
std::unique_ptr<GBitmap> RestoredBitmap(bool fromFile, const Bytes& bytes) {
  OLCollectable* root = nullptr;
  bool restored = false;
  if (fromFile) {
    fuzz::WriteSimulatedFile(kBitmapFile, bytes.data(), bytes.size());
    OLBinaryFile file(kBitmapFile, "rb");
    restored = OLTryRestoreObject(file, root, &IsBitmap);
  } else {
    OLMemoryStreamBuf buffer(bytes.data(), bytes.size());
    OLBinaryInStream stream(buffer);
    restored = OLTryRestoreObject(stream, root, &IsBitmap);
  }
  if (!restored && root != nullptr) fuzz::Report("a failed restore handed back an object");
  return std::unique_ptr<GBitmap>(static_cast<GBitmap*>(root));
}

void ReadRow(const GBitmap& bitmap, int32_t x0, int32_t x1, int32_t row, int32_t mode) {
  // Exactly the bytes asked for, so that a delivery past them shows.
  std::vector<uint8_t> span(bitmap.SpanBytes(x0, x1));
  // Delivering fewer bytes than the span holds is allowed; only more is an error.
  if (bitmap.GetScanline(span.data(), x0, x1, row, mode) > span.size()) fuzz::Report("a row delivered more than asked");
}

void ReadPixels(const GBitmap& bitmap) {
  const GRect bounds = bitmap.Bounds();
  // A rectangle with its edges swapped counts as empty here, so the sizes are never negative. Rows
  // -1 and 0 are still read then.
  const int32_t width = std::max(0, bounds.right - bounds.left);
  const int32_t height = std::max(0, bounds.bottom - bounds.top);
  // Goes one row beyond the image on both sides, as a request outside it must be handled too.
  for (int32_t row = -1; row <= height; ++row) {
    // Jumps over the middle: at height 100, row 40 becomes max(40, 60) = 60 and the loop goes on
    // to 100. At height 60 the result is max(40, 20) = 40, so nothing is skipped and the row never
    // moves back.
    if (row == kEdgeRows) row = std::max(row, height - kEdgeRows);
    for (int32_t mode : kRowModes) ReadRow(bitmap, 0, width, row, mode);
    // Starts left of the image and ends behind its middle: for width 10 from -2 to 6. The next
    // call crosses the right edge, from 9 to 13.
    ReadRow(bitmap, -2, width / 2 + 1, row, GBitmapImp::kColorMode);
    ReadRow(bitmap, width - 1, width + 3, row, GBitmapImp::kColorMode);
  }
}

// Bitmaps of every layout the store delivers, made through its own description.
std::vector<GBitmapDescription> SeedDescriptions() {
  auto pixels = [](uint32_t size) {
    auto* data = new uint8_t[size];
    // As 37 is odd, the values repeat only after 256 bytes, so a shifted byte or row shows.
    for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    return data;
  };
  auto describe = [&](uint8_t bits, uint8_t planes, int16_t width, int16_t height, uint8_t alignment) {
    GBitmapDescription d;
    // Rounds the bits up to whole bytes, then the row up to its alignment: 24 bits at width 5 are
    // 120 bits or 15 bytes, padded to 16 for an alignment of 4. Three rows in one plane make 48
    // bytes.
    const uint32_t rowBytes = (uint32_t{bits} * static_cast<uint32_t>(width) + 7) / 8;
    const uint32_t padded = (rowBytes + alignment - 1) / alignment * alignment;
    d.ownsData = 1;
    d.dataSize = padded * static_cast<uint32_t>(height) * planes;
    // Allocates by dataSize, which therefore has to be set first.
    d.data = pixels(d.dataSize);
    d.rowAlignment = alignment;
    d.rectangle = {0, 0, width, height};
    d.bits = bits;
    d.planes = planes;
    return d;
  };
  std::vector<GBitmapDescription> all;
  for (uint8_t bits : {1, 4, 8, 16, 24, 32}) all.push_back(describe(bits, 1, 5, 3, 4));
  all.push_back(describe(1, 3, 9, 2, 2));
  all.push_back(describe(8, 3, 3, 2, 1));
  GBitmapDescription masked = describe(16, 1, 4, 2, 4);
  masked.masksGiven = 1;
  // Five, six and five bits that do not overlap and together fill the 16 bits of a pixel.
  masked.channelMasks = {0xF800, 0x07E0, 0x001F};
  masked.bottomUp = 1;
  all.push_back(masked);
  GBitmapDescription mirrored = describe(24, 1, 3, 3, 4);
  mirrored.mirrored = 1;
  mirrored.componentOrder = 1;
  all.push_back(mirrored);
  GBitmapDescription indexed = describe(8, 1, 4, 4, 1);
  const GRGBColor black(0, 0, 0, 255);
  const GRGBColor white(255, 255, 255, 255);
  // Two entries only, while none of the 16 pixel values from the pattern is 0 or 1, so each
  // pixel's index lies past the palette's end.
  indexed.palette = new GPaletteTable({&black, &white});
  all.push_back(indexed);
  const uint8_t runs[] = {3, 0x12, 0, 2, 2, 0x34, 0x56, 0, 0, 4, 0x78, 0, 1};
  for (const int32_t kind : {1, 2}) {
    GBitmapDescription runLength;
    runLength.ownsData = 1;
    runLength.dataSize = sizeof runs;
    // A heap copy for each description, since ownsData is set and the array is a local variable.
    // The same bytes serve both kinds, with 4 bits for kind 1 and 8 for kind 2.
    runLength.data = new uint8_t[sizeof runs];
    std::copy(std::begin(runs), std::end(runs), runLength.data);
    runLength.rectangle = {0, 0, 6, 3};
    runLength.bits = kind == 1 ? 4 : 8;
    runLength.compressionKind = kind;
    all.push_back(runLength);
  }
  GBitmapDescription held = describe(8, 1, 4, 2, 1);
  held.compressionKind = 5;
  all.push_back(held);
  return all;
}

void WriteSeeds() {
  for (const GBitmapDescription& description : SeedDescriptions()) {
    const GBitmap bitmap(description);
    for (const bool toFile : {false, true}) {
      // The byte the run takes its medium from. Each description gives two seeds, one for each
      // medium.
      Bytes seed{static_cast<uint8_t>(toFile ? 1 : 0)};
      const Bytes saved = SavedBitmap(toFile, bitmap);
      seed.insert(seed.end(), saved.begin(), saved.end());
      fuzz::WriteSeed(seed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool file = (data[0] & 1) != 0;
  const std::unique_ptr<GBitmap> bitmap = RestoredBitmap(file, Bytes(data + 1, data + size));
  if (bitmap == nullptr) return 0;
  ReadPixels(*bitmap);
  static_cast<void>(bitmap->EstimatedSize());
  const GBitmap reduced = bitmap->ReduceToPalette();
  ReadPixels(reduced);
  // A bitmap may have no store, and then there is nothing to copy.
  if (GBitmapImp* store = bitmap->Store()) {
    const std::unique_ptr<GBitmapImp> copy(static_cast<GBitmapImp*>(store->CreateCopy()));
    if (!copy->IsEquivalentTo(store)) fuzz::Report("a copied pixel store differs from its original");
  }

  // Compared with the second save and not with the input, because different input bytes may
  // restore to the same bitmap.
  const Bytes saved = SavedBitmap(file, *bitmap);
  const std::unique_ptr<GBitmap> again = RestoredBitmap(file, saved);
  if (again == nullptr) fuzz::Report("the save of a restored bitmap does not restore");
  if (!again->IsEquivalentTo(bitmap.get())) fuzz::Report("a restored bitmap changes when saved and restored");
  if (SavedBitmap(file, *again) != saved) fuzz::Report("a restored bitmap saves to other bytes the second time");
  return 0;
}
