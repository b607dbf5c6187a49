/*
 * Implements a bitmap as a counted handle on a GBitmapImp, which holds the pixels, the layout and
 * the palette. Copying or assigning a bitmap adds a share of the same store, so a change made
 * through one handle, such as a new palette, shows in the others that share it. Most queries test
 * for an empty handle and then ask the store. Saving writes a version word and the store as an
 * object. ReduceToPalette leaves this bitmap alone and builds new stores, going first to 8-bit
 * indices and then, when two colours suffice, to one bit.
 */
#include "model/bitmaps/GBitmap.h"

#include <memory>
#include <vector>

#include "model/bitmaps/GBitmapImp.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBitmap>, GBitmap::kClassId, "GBitmap");

constexpr uint32_t kMaximumPaletteColors = 256;
constexpr uint32_t kTrueColorBits = 24;

// An owned 8- or 1-bit image of one plane, rows of rowBytes bytes without padding.
GBitmapDescription IndexedDescription(uint8_t* data, uint32_t size, int16_t width, int16_t height, uint8_t bits,
                                      GPaletteTable* palette) {
  // The store built from this frees data and palette, so data must come from new[] and palette
  // from new. With a row alignment of 1 the rows follow each other directly, as the index
  // arithmetic in ReduceToPalette expects.
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = data;
  description.dataSize = size;
  description.rowAlignment = 1;
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.planes = 1;
  description.componentOrder = 1;
  description.palette = palette;
  return description;
}

}  // namespace

GBitmap::GBitmap(const GBitmapDescription& description) : store_(new GBitmapImp(description)) {}

GBitmap::GBitmap(const GBitmap& other) : Persistable(other) { AddShare(other.Store()); }

GBitmap& GBitmap::operator=(const GBitmap& other) {
  if (&other == this) return *this;
  MPersistentObject::operator=(other);
  // The other bitmap keeps its own share during the assignment, so the store outlives ReleaseShare
  // even when both handles already hold the same one.
  GBitmapImp* const shared = other.Store();
  ReleaseShare();
  AddShare(shared);
  return *this;
}

void GBitmap::AddShare(GBitmapImp* store) { store_.Reset(store); }

void GBitmap::ReleaseShare() { store_.Reset(); }

uint32_t GBitmap::StoredSize() const {
  OLSaveTableScope table;
  return MPersistentObject::StoredSize() + model::kWordBytes + model::ReferenceSize(store_.Target());
}

template <class Medium>
void GBitmap::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, store_.Target());
}

// A store shared by several bitmaps of the saved graph is shared again: each restored
// bitmap holds it through its counted pointer.
template <class Medium>
void GBitmap::RestoreOwnPart(Medium& medium) {
  // When the version is not accepted, the bitmap keeps the store it had.
  if (!model::ReadVersion(medium, kVersion)) return;
  (void)model::RestoreHeldChild<GBitmapImp>(medium, store_, true);  // a failure fails the restore itself
}

bool GBitmap::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* bitmap = dynamic_cast<const GBitmap*>(other);
  if (bitmap == nullptr) return false;
  // Covers two handles on one store and also two empty bitmaps, whose targets are both null; one
  // empty and one filled bitmap fail the next test.
  if (bitmap->store_.Target() == store_.Target()) return true;
  return !store_.IsEmpty() && !bitmap->store_.IsEmpty() && store_->IsEquivalentTo(bitmap->store_.Target());
}

// The cast relies on store_ being filled with nothing but a GBitmapImp, as the constructors, the
// assignment and the restore do.
GBitmapImp* GBitmap::Store() const { return static_cast<GBitmapImp*>(store_.Target()); }

GRect GBitmap::Bounds() const { return store_.IsEmpty() ? GRect{} : Store()->Bounds(); }
uint32_t GBitmap::CompressedSize() const { return store_.IsEmpty() ? 0 : Store()->DataSize(); }
const uint8_t* GBitmap::CompressedData() const { return store_.IsEmpty() ? nullptr : Store()->Data(); }
uint32_t GBitmap::BitsPerPixel() const { return store_.IsEmpty() ? 0 : Store()->BitsPerPixel(); }
uint32_t GBitmap::SpanBytes(int32_t x0, int32_t x1) const { return store_.IsEmpty() ? 0 : Store()->SpanBytes(x0, x1); }
uint32_t GBitmap::GetScanline(uint8_t* buffer, int32_t x0, int32_t x1, int32_t row, int32_t mode) const {
  return store_.IsEmpty() ? 0 : Store()->GetScanline(buffer, x0, x1, row, mode);
}
int32_t GBitmap::IsCompressed() const { return store_.IsEmpty() ? 0 : Store()->IsCompressed(); }
int32_t GBitmap::CompressionKind() const { return store_.IsEmpty() ? 0 : Store()->CompressionKind(); }
uint32_t GBitmap::EstimatedSize() { return store_.IsEmpty() ? 0 : Store()->EstimatedSize(); }
GPaletteTable* GBitmap::Palette() const { return store_.IsEmpty() ? nullptr : Store()->Palette(); }

// Without a store the bitmap has nothing to keep the palette in, so it is deleted.
void GBitmap::SetPalette(GPaletteTable* palette) {
  if (store_.IsEmpty()) {
    delete palette;
    return;
  }
  Store()->SetPalette(palette);
}

void GBitmap::OwnPixelData() {
  if (!store_.IsEmpty()) Store()->OwnData();
}

void GBitmap::SetGrayConversion(GrayConversion routine) {
  if (!store_.IsEmpty()) Store()->SetGrayConversion(routine);
}

uint32_t GBitmap::ChannelMask(int32_t channel) const {
  // Channels count from 1, while the store's array counts from 0: channel 3 reads element 2.
  if (store_.IsEmpty() || channel < 1 || channel > 3) return 0;
  return Store()->StoredFields().channels[static_cast<size_t>(channel - 1)].mask;
}

int32_t GBitmap::HasMasks() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().masksGiven; }
uint8_t GBitmap::RowAlignment() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().rowAlignment; }
int16_t GBitmap::RowsPerBand() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().rowsPerBand; }
uint32_t GBitmap::BandWord() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().bandWord; }
uint16_t GBitmap::BandSize() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().bandSize; }
int32_t GBitmap::IsBanded() const { return BandSize() != 0 ? 1 : 0; }
int32_t GBitmap::IsBottomUp() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().bottomUp; }
int32_t GBitmap::IsMirrored() const { return store_.IsEmpty() ? 0 : Store()->StoredFields().mirrored; }

GBitmap GBitmap::ReduceToPalette() const {
  // Images below 8 bits per pixel have nothing to gain here and come back sharing this store.
  if (store_.IsEmpty() || BitsPerPixel() < 8) return *this;
  const GRect bounds = Bounds();
  const int32_t width = std::max(0, bounds.right - bounds.left);
  const int32_t height = std::max(0, bounds.bottom - bounds.top);
  GBitmap working = *this;
  if (BitsPerPixel() == kTrueColorBits) {
    // The limit counts pixels, not bytes: 181 by 181 gives 32761 and goes on, 182 by 182 gives
    // 33124 and is returned as it is.
    if (width * height > kMaximumReducedPixels) return *this;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<std::unique_ptr<GRGBColor>> colors;
    std::vector<uint8_t> row(SpanBytes(0, width));
    for (int32_t y = 0; y < height; ++y) {
      // A short answer, such as the 0 that a compressed store gives, ends the attempt with the
      // unchanged image instead of a partly filled one.
      if (GetScanline(row.data(), 0, width, y, GBitmapImp::kColorMode) != row.size()) return *this;
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = row.data() + 3 * x;
        GRGBColor color(pixel[2], pixel[1], pixel[0], 255);
        // A linear search numbers the colours in the order they first appear: pixels red, blue,
        // red give the indices 0, 1, 0. A 257th colour ends the attempt, so an index stays within
        // 0 to 255 and fits its byte.
        size_t index = 0;
        while (index < colors.size() && colors[index]->IsNotEquivalentTo(&color)) ++index;
        if (index == colors.size()) {
          if (colors.size() == kMaximumPaletteColors) return *this;
          colors.push_back(std::make_unique<GRGBColor>(color));
        }
        indices[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(index);
      }
    }
    std::vector<const GRGBColor*> entries;
    for (const auto& color : colors) entries.push_back(color.get());
    // The store will delete this buffer, so the pixels move out of the vector into an array from
    // new[].
    auto* data = new uint8_t[indices.size()];
    std::copy(indices.begin(), indices.end(), data);
    working = GBitmap(IndexedDescription(data, static_cast<uint32_t>(indices.size()), static_cast<int16_t>(width),
                                         static_cast<int16_t>(height), 8, new GPaletteTable(entries)));
  }
  const GPaletteTable* palette = working.Palette();
  // Reached both by the image just built and by one that was 8-bit from the start; without a
  // palette, or with more than two entries, the 8-bit form is the result.
  if (palette == nullptr || palette->EntryCount() > 2 || working.BitsPerPixel() != 8) return working;
  const uint32_t rowBytes = (static_cast<uint32_t>(width) + 7) / 8;
  const uint32_t size = rowBytes * static_cast<uint32_t>(height);
  // make_unique clears the bytes, which the OR below needs, since it sets bits but clears none.
  auto bits = std::make_unique<uint8_t[]>(size);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    if (working.GetScanline(row.data(), 0, width, y, GBitmapImp::kOppositeOrderMode) != row.size()) return working;
    uint8_t* out = bits.get() + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the top bit: x = 9 sets 0x40 in the second byte of its row. Any
      // index but 0 becomes a 1.
      if (row[static_cast<size_t>(x)] != 0) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  // release hands the bits to the new store. The palette is copied because the original belongs to
  // the store behind working.
  return GBitmap(IndexedDescription(bits.release(), size, static_cast<int16_t>(width), static_cast<int16_t>(height), 1,
                                    palette->CreateCopy()));
}

template class PersistablePart<GBitmap, MPersistentObject>;
