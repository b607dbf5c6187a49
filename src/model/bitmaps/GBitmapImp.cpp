/*
 * Holds the pixels of a bitmap with their layout and delivers them row by row in a uniform form.
 * The constructor derives row sizes and colour channels from the description, then expands
 * run-length data, so that GetScanline meets either raw rows or data that stays compressed and
 * yields no rows. GetScanline finds the row with RowPlanes, converts the pixels by their depth and
 * mirrors the result last. data_ and the fields dataSize and ownsData belong together: whoever
 * replaces the buffer must free the old one under the old ownership flag before setting the new
 * values.
 */
#include "model/bitmaps/GBitmapImp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "model/bitmaps/RunLengthDecoding.h"
#include "model/colour/GPaletteTable.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBitmapImp>, GBitmapImp::kClassId, "GBitmapImp");

// The stored record without the palette reference and the data.
constexpr uint32_t kOwnPartBytes = 85;
// These two kinds exist in a description alone: once the constructor has expanded the data, the
// store's kind is 0.
constexpr int32_t kRunLength4 = 1;
constexpr int32_t kRunLength8 = 2;
// The most bytes a run-length image may expand to: far above a page at printer
// resolution, far below what a damaged rectangle could ask for.
constexpr uint64_t kMaximumExpandedBytes = uint64_t{256} << 20;
// Stored data is read in steps, so that a stored size never sizes an allocation before
// its bytes arrived.
constexpr uint32_t kChunkBytes = 64 * 1024;

// A rectangle whose edges are the wrong way round counts as empty, not as a negative size.
int32_t Width(const GBitmapImp::Fields& fields) { return std::max(0, fields.rectangle.right - fields.rectangle.left); }
int32_t Height(const GBitmapImp::Fields& fields) { return std::max(0, fields.rectangle.bottom - fields.rectangle.top); }

// Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) >> 3 = 2 bytes, 10 pixels of 24 bits
// take 30.
uint32_t RowBytesFor(uint8_t bits, int32_t width) { return (uint32_t{bits} * static_cast<uint32_t>(width) + 7) >> 3; }

// Lowest set bit and number of set bits among the pixel's bit positions.
GBitmapImp::Channel ChannelOf(uint32_t mask, uint8_t bits) {
  // A shift by 32 is undefined for a 32-bit value, hence the separate case. For the mask 0x07E0 in
  // 16 bits the result is shift 5 and width 6.
  const uint32_t inPixel = bits >= 32 ? mask : mask & ((uint32_t{1} << bits) - 1);
  const auto shift = static_cast<uint8_t>(inPixel == 0 ? 0 : std::countr_zero(inPixel));
  return {mask, shift, static_cast<uint8_t>(std::popcount(inPixel))};
}

std::array<GBitmapImp::Channel, 3> ChannelsFor(uint8_t bits, int32_t masksGiven, const std::array<uint32_t, 3>& masks) {
  // Other depths do not go through SplitPixel, so their channels stay zero. The channels are in
  // the order red, green, blue; without given masks 16 bits split 5-5-5 and 32 bits 8-8-8.
  if (bits != 16 && bits != 32) return {};
  if (masksGiven != 0) return {ChannelOf(masks[0], bits), ChannelOf(masks[1], bits), ChannelOf(masks[2], bits)};
  if (bits == 16) return {{{0x7C00, 10, 5}, {0x03E0, 5, 5}, {0x001F, 0, 5}}};
  return {{{0xFF0000, 16, 8}, {0xFF00, 8, 8}, {0xFF, 0, 8}}};
}

bool IsDeliverableLayout(uint8_t bits, uint8_t planes) {
  if (planes == 3) return bits == 1 || bits == 8;
  if (planes != 1) return false;
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The bytes a raw store's rows take: the last row ends with its row bytes.
uint64_t RequiredBytes(const GBitmapImp::Fields& fields) {
  const int32_t height = Height(fields);
  if (height == 0 || Width(fields) == 0) return 0;
  const uint64_t rowStride = uint64_t{fields.planes} * fields.paddedRowBytes;
  // The padding after the last row is not demanded: 3 rows of one plane with 30 bytes padded to 32
  // need 2 * 32 + 30 = 94 bytes, not 96.
  return (height - 1) * rowStride + uint64_t{fields.planes - 1u} * fields.paddedRowBytes + fields.rowBytes;
}

// A stored record is taken only when it describes rows its data holds and channels the
// pixel split can use.
bool IsConsistent(const GBitmapImp::Fields& fields) {
  const GRect& r = fields.rectangle;
  if (r.right < r.left || r.bottom < r.top) return false;
  // The row size must be the one the constructor would derive from depth and width; only the
  // padding is free, as long as it does not shorten the row.
  if (fields.rowBytes != RowBytesFor(fields.bits, Width(fields)) || fields.paddedRowBytes < fields.rowBytes) {
    return false;
  }
  // The constructor leaves no store with these kinds, so no saved store carries them.
  if (fields.compressionKind == kRunLength4 || fields.compressionKind == kRunLength8) return false;
  for (const GBitmapImp::Channel& channel : fields.channels) {
    // Larger numbers would make the shifts in SplitPixel and ScaleToByte meaningless.
    if (channel.shift >= 32 || channel.width > 32) return false;
  }
  // Data that stays compressed cannot be measured against rows, and an image without pixels needs
  // no bytes.
  if (fields.compressionKind != 0 || RequiredBytes(fields) == 0) return true;
  return fields.planes != 0 && RequiredBytes(fields) <= fields.dataSize;
}

// The order of the writes is the stored layout and must stay equal to that in ReadFields. mirrored
// is absent here because SaveOwnPart writes it after the palette.
template <class Medium>
void WriteFields(Medium& medium, const GBitmapImp::Fields& f) {
  model::WriteField(medium, f.ownsData);
  model::WriteField(medium, f.dataSize);
  for (int16_t edge : {f.rectangle.left, f.rectangle.top, f.rectangle.right, f.rectangle.bottom}) {
    model::WriteField(medium, edge);
  }
  model::WriteField(medium, f.bits);
  model::WriteField(medium, f.planes);
  model::WriteField(medium, f.componentOrder);
  model::WriteField(medium, f.compressionKind);
  model::WriteField(medium, f.bottomUp);
  model::WriteField(medium, f.rowAlignment);
  model::WriteField(medium, f.rowsPerBand);
  model::WriteField(medium, f.bandWord);
  model::WriteField(medium, f.bandSize);
  model::WriteField(medium, f.estimatedSize);
  model::WriteField(medium, f.estimatedSizeValid);
  model::WriteField(medium, f.paddedRowBytes);
  model::WriteField(medium, f.rowBytes);
  model::WriteField(medium, f.masksGiven);
  for (const GBitmapImp::Channel& channel : f.channels) {
    model::WriteField(medium, channel.mask);
    model::WriteField(medium, channel.shift);
    model::WriteField(medium, channel.width);
  }
}

template <class Medium>
bool ReadFields(Medium& medium, GBitmapImp::Fields& f) {
  // The chain stops at the first failed read, and the channel loop below carries the failure on
  // through ok.
  bool ok = model::ReadField(medium, f.ownsData) && model::ReadField(medium, f.dataSize) &&
            model::ReadField(medium, f.rectangle.left) && model::ReadField(medium, f.rectangle.top) &&
            model::ReadField(medium, f.rectangle.right) && model::ReadField(medium, f.rectangle.bottom) &&
            model::ReadField(medium, f.bits) && model::ReadField(medium, f.planes) &&
            model::ReadField(medium, f.componentOrder) && model::ReadField(medium, f.compressionKind) &&
            model::ReadField(medium, f.bottomUp) && model::ReadField(medium, f.rowAlignment) &&
            model::ReadField(medium, f.rowsPerBand) && model::ReadField(medium, f.bandWord) &&
            model::ReadField(medium, f.bandSize) && model::ReadField(medium, f.estimatedSize) &&
            model::ReadField(medium, f.estimatedSizeValid) && model::ReadField(medium, f.paddedRowBytes) &&
            model::ReadField(medium, f.rowBytes) && model::ReadField(medium, f.masksGiven);
  for (GBitmapImp::Channel& channel : f.channels) {
    ok = ok && model::ReadField(medium, channel.mask) && model::ReadField(medium, channel.shift) &&
         model::ReadField(medium, channel.width);
  }
  return ok;
}

void WriteData(OLOutStream& stream, const uint8_t* data, uint32_t size) {
  stream.PutArray(reinterpret_cast<const char*>(data), size);
}

void WriteData(OLBinaryFile& file, const uint8_t* data, uint32_t size) {
  file.WriteValues(reinterpret_cast<const char*>(data), size);
}

bool ReadDataChunk(OLInStream& stream, uint8_t* to, uint32_t n) {
  stream.GetArray(reinterpret_cast<char*>(to), n);
  return stream.IsGood();
}

bool ReadDataChunk(OLBinaryFile& file, uint8_t* to, uint32_t n) {
  return file.ReadValues(reinterpret_cast<char*>(to), n);
}

template <class Medium>
bool ReadData(Medium& medium, uint32_t size, std::vector<uint8_t>& bytes) {
  // The vector grows by one step at a time: 100000 bytes arrive as 65536 and then 34464. If the
  // data ends early, no more than one step has been allocated in excess. A size of 0 reads nothing
  // and succeeds.
  for (uint32_t done = 0; done < size;) {
    const uint32_t n = std::min(kChunkBytes, size - done);
    bytes.resize(size_t{done} + n);
    if (!ReadDataChunk(medium, bytes.data() + done, n)) return false;
    done += n;
  }
  return true;
}

uint8_t* CopyOf(const uint8_t* data, uint32_t size) {
  // No bytes means no buffer, so callers that get null must also set their data size to 0. A
  // buffer that is returned is the caller's to delete[].
  if (data == nullptr || size == 0) return nullptr;
  auto* copy = new uint8_t[size];
  std::memcpy(copy, data, size);
  return copy;
}

// Bit i of a row of 1-bit pixels, most significant bit first.
uint8_t BitAt(const uint8_t* plane, int32_t x) { return (plane[x / 8] >> (7 - x % 8)) & 1; }

// A span of 1- or 4-bit pixels shifted so that pixel x0 starts the first byte. The
// byte after the span's last source byte is used only while it lies inside the row.
uint32_t DeliverPacked(const uint8_t* plane, uint32_t rowBytes, int32_t x0, int32_t n, uint32_t bitsPerPixel,
                       uint8_t* out) {
  // A 1-bit span of 10 pixels from x0 = 3 gives 2 bytes, first 0 and s 3: the first output byte is
  // the low 5 bits of byte 0 followed by the top 3 bits of byte 1. Bits after the span's last
  // pixel are not cleared and may show the pixels that follow.
  const uint32_t bytes = (bitsPerPixel * static_cast<uint32_t>(n) + 7) >> 3;
  const uint32_t pixelsPerByte = 8 / bitsPerPixel;
  const uint32_t first = static_cast<uint32_t>(x0) / pixelsPerByte;
  const uint32_t s = (static_cast<uint32_t>(x0) % pixelsPerByte) * bitsPerPixel;
  for (uint32_t i = 0; i < bytes && first + i < rowBytes; ++i) {
    uint32_t value = uint32_t{plane[first + i]} << s;
    if (s != 0 && first + i + 1 < rowBytes) value |= plane[first + i + 1] >> (8 - s);
    out[i] = static_cast<uint8_t>(value);
  }
  return bytes;
}

// Three 1-bit planes: one nibble per pixel, an odd span padded with 7.
uint32_t DeliverPlanarBits(const std::array<const uint8_t*, 3>& planes, int32_t x0, int32_t n, bool reversed,
                           uint8_t* out) {
  // In the nibble the first plane of the order has the value 4, the second 2 and the third 1.
  const std::array<int, 3> order = reversed ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{0, 1, 2};
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = x0 + i;
    const auto nibble = static_cast<uint8_t>(BitAt(planes[order[0]], x) << 2 | BitAt(planes[order[1]], x) << 1 |
                                             BitAt(planes[order[2]], x));
    // The pixel at an even position assigns the byte and so clears the low half, which lets the
    // next pixel simply be ORed in.
    if (i % 2 == 0) {
      out[i / 2] = static_cast<uint8_t>(nibble << 4);
    } else {
      out[i / 2] |= nibble;
    }
  }
  if (n % 2 != 0) out[n / 2] |= 0x07;
  return static_cast<uint32_t>(n + 1) / 2;
}

uint32_t DeliverPlanarBytes(const std::array<const uint8_t*, 3>& planes, int32_t x0, int32_t n, bool reversed,
                            uint8_t* out) {
  // Interleaves the planes: pixel i becomes three neighbouring bytes, taken in plane order or in
  // the opposite one.
  const std::array<int, 3> order = reversed ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{0, 1, 2};
  for (int32_t i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) out[3 * i + k] = planes[order[k]][x0 + i];
  }
  return 3 * static_cast<uint32_t>(n);
}

uint32_t LittleEndianAt(const uint8_t* bytes, int bytesPerPixel) {
  uint32_t value = 0;
  // Built byte by byte, so the result does not depend on the machine's byte order: 0x34, 0x12
  // gives 0x1234.
  for (int i = 0; i < bytesPerPixel; ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return value;
}

// Reverses the order of n units of the given bits (1, 4 or a multiple of 8) in place.
void Mirror(uint8_t* buffer, int32_t n, uint32_t unitBits) {
  if (unitBits % 8 == 0) {
    // Whole units are swapped from both ends inward, so the three bytes of a colour pixel keep
    // their order, and the middle unit of an odd count stays.
    const uint32_t unitBytes = unitBits / 8;
    for (int32_t a = 0, b = n - 1; a < b; ++a, --b) {
      std::swap_ranges(buffer + a * unitBytes, buffer + (a + 1) * unitBytes, buffer + b * unitBytes);
    }
    return;
  }
  const uint32_t mask = (1u << unitBits) - 1;
  auto unitAt = [&](int32_t i) {
    const uint32_t bit = static_cast<uint32_t>(i) * unitBits;
    return (buffer[bit / 8] >> (8 - unitBits - bit % 8)) & mask;
  };
  // The units are collected in reverse before anything is written, because writing in place would
  // overwrite units that are still to be read. Bits behind the last unit, such as the padding of
  // an odd nibble span, stay where they are.
  std::vector<uint8_t> units(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) units[static_cast<size_t>(i)] = static_cast<uint8_t>(unitAt(n - 1 - i));
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t bit = static_cast<uint32_t>(i) * unitBits;
    const uint32_t shift = 8 - unitBits - bit % 8;
    buffer[bit / 8] = static_cast<uint8_t>((buffer[bit / 8] & ~(mask << shift)) | (units[static_cast<size_t>(i)] << shift));
  }
}

}  // namespace

GBitmapImp::GBitmapImp(const GBitmapDescription& description) {
  fields_.ownsData = description.ownsData;
  data_ = description.data;
  fields_.dataSize = description.data == nullptr ? 0 : description.dataSize;
  fields_.rectangle = description.rectangle;
  fields_.bits = description.bits;
  fields_.planes = description.planes;
  fields_.componentOrder = description.componentOrder;
  fields_.compressionKind = description.compressionKind;
  fields_.bottomUp = description.bottomUp;
  fields_.rowAlignment = description.rowAlignment;
  fields_.rowsPerBand = description.rowsPerBand;
  fields_.bandWord = description.bandWord;
  fields_.bandSize = description.bandSize;
  fields_.masksGiven = description.masksGiven;
  fields_.mirrored = description.mirrored;
  // The following values build on each other: the row size needs depth and rectangle, the padded
  // size needs the row size, and the decoders need both rectangle and padded size. With an
  // alignment of 4, a 30-byte row is padded to (30 + 3) / 4 * 4 = 32.
  fields_.rowBytes = RowBytesFor(fields_.bits, Width(fields_));
  const uint32_t alignment = std::max<uint32_t>(1, fields_.rowAlignment);
  fields_.paddedRowBytes = (fields_.rowBytes + alignment - 1) / alignment * alignment;
  fields_.channels = ChannelsFor(fields_.bits, fields_.masksGiven, description.channelMasks);
  palette_.Reset(description.palette);
  if (fields_.compressionKind == kRunLength4) DecodeRunLength4();
  if (fields_.compressionKind == kRunLength8) DecodeRunLength8();
}

// A deep copy: pixels and palette are duplicated, even when the other store merely borrows its
// pixels, so the copy can outlive the caller's buffer. The gray routine is carried over as a
// pointer.
GBitmapImp::GBitmapImp(const GBitmapImp& other)
    : Persistable(other), fields_(other.fields_), data_(CopyOf(other.data_, other.fields_.dataSize)),
      gray_(other.gray_) {
  fields_.ownsData = 1;
  if (data_ == nullptr) fields_.dataSize = 0;
  if (!other.palette_.IsEmpty()) palette_.Reset(other.palette_->CreateCopy());
}

GBitmapImp::~GBitmapImp() { FreeData(); }

void GBitmapImp::FreeData() {
  // Borrowed pixels are left to their owner. The size and the ownership flag are not touched here;
  // the restore and the decoder set them right after.
  if (fields_.ownsData != 0) delete[] data_;
  data_ = nullptr;
}

uint32_t GBitmapImp::StoredSize() const {
  OLSaveTableScope table;
  // The data counts only with a buffer, the same condition under which SaveOwnPart writes any.
  return MPersistentObject::StoredSize() + kOwnPartBytes + model::ReferenceSize(palette_.Target()) +
         (data_ == nullptr ? 0 : fields_.dataSize);
}

template <class Medium>
void GBitmapImp::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // Corrected in a copy, because saving must not change the store.
  Fields stored = fields_;
  // Without a buffer there are no bytes, whatever the size says.
  if (data_ == nullptr) stored.dataSize = 0;
  WriteFields(medium, stored);
  model::WriteObject(medium, palette_.Target());
  model::WriteField(medium, stored.mirrored);
  if (stored.dataSize != 0) WriteData(medium, data_, stored.dataSize);
}

// Everything is read into temporaries; the store changes only when the whole record
// arrived and describes rows that its data holds.
template <class Medium>
void GBitmapImp::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  Fields fields;
  GCountedPtr palette;
  std::vector<uint8_t> bytes;
  // The order mirrors SaveOwnPart: fields, palette, the mirrored flag, then the data, whose length
  // comes from the fields just read.
  if (!ReadFields(medium, fields) || !model::RestoreHeldChild<GPaletteTable>(medium, palette, true) ||
      !model::ReadField(medium, fields.mirrored) || !ReadData(medium, fields.dataSize, bytes)) {
    model::FailRestore(medium);
    return;
  }
  if (!IsConsistent(fields)) {
    model::FailRestore(medium);
    return;
  }
  // Must come before fields_ is replaced: it decides by the old ownership flag whether the old
  // buffer is deleted.
  FreeData();
  fields_ = fields;
  // The buffer made in the next line belongs to this store, whatever the record says about the
  // store that was saved.
  fields_.ownsData = fields.dataSize != 0 ? 1 : fields.ownsData;
  data_ = CopyOf(bytes.data(), fields.dataSize);
  // The former palette passes to the local pointer, which gives it up when the method ends.
  palette_.Swap(palette);
}

bool GBitmapImp::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* store = dynamic_cast<const GBitmapImp*>(other);
  if (store == nullptr) return false;
  // Who frees the pixels is no part of the image: a copy or a restore owns its own.
  Fields theirs = store->fields_;
  theirs.ownsData = fields_.ownsData;
  if (theirs != fields_) return false;
  // Palettes are compared when both stores have one; a palette on one side alone does not tell the
  // stores apart.
  if (!palette_.IsEmpty() && !store->palette_.IsEmpty() && palette_->IsNotEquivalentTo(store->palette_.Target())) {
    return false;
  }
  // Two stores may borrow one caller's buffer, in which case there is nothing to compare byte by
  // byte.
  if (fields_.dataSize == 0 || store->data_ == data_) return true;
  if (data_ == nullptr || store->data_ == nullptr) return false;
  return std::memcmp(data_, store->data_, fields_.dataSize) == 0;
}

uint32_t GBitmapImp::BitsPerPixel() const {
  // Depth as GetScanline delivers it in colour, not as stored: three 1-bit planes become 4-bit
  // nibbles, and 16- and 32-bit pixels become three bytes.
  if (fields_.bits == 1 && fields_.planes == 3) return 4;
  if (fields_.bits == 16 || fields_.bits == 32) return 24;
  return uint32_t{fields_.bits} * fields_.planes;
}

uint32_t GBitmapImp::SpanBytes(int32_t x0, int32_t x1) const {
  if (x1 <= x0) return 0;
  // The product is taken in 64 bits so that a wide span cannot wrap. The span is not limited to
  // the image here, whereas GetScanline clamps it, and gray output takes fewer bytes than this.
  return static_cast<uint32_t>((uint64_t{BitsPerPixel()} * static_cast<uint32_t>(x1 - x0) + 7) >> 3);
}

bool GBitmapImp::RowPlanes(int32_t row, std::array<const uint8_t*, 3>& planes) const {
  if (data_ == nullptr) return false;
  // Row 0 is the top of the image: in a bottom-up store of 100 rows it is stored row 99. The
  // caller must have checked that row lies within the height.
  const int32_t storedRow = fields_.bottomUp != 0 ? Height(fields_) - row - 1 : row;
  const uint64_t start = uint64_t{static_cast<uint32_t>(storedRow)} * fields_.planes * fields_.paddedRowBytes;
  // The end is that of the last plane's row without its padding. Testing it against the data size
  // covers descriptions whose buffer is too short for their rectangle, which the constructor
  // accepts.
  const uint64_t end = start + uint64_t{fields_.planes - 1u} * fields_.paddedRowBytes + fields_.rowBytes;
  if (fields_.paddedRowBytes < fields_.rowBytes || end > fields_.dataSize) return false;
  for (uint32_t k = 0; k < fields_.planes && k < planes.size(); ++k) {
    planes[k] = data_ + start + uint64_t{k} * fields_.paddedRowBytes;
  }
  return true;
}

// The store's gray routine; the fixed one (and a store without one) uses the integer
// percentages of the three components instead.
uint8_t GBitmapImp::GrayOf(uint8_t red, uint8_t green, uint8_t blue) const {
  // The weights add up to 100, so white stays 255; red 200, green 100 and blue 50 give 12450 / 100
  // = 124.
  if (gray_ == nullptr || gray_ == &GrayFromRGBFixed) return static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
  return gray_(red, green, blue);
}

uint32_t GBitmapImp::GetScanline(uint8_t* buffer, int32_t x0, int32_t x1, int32_t row, int32_t mode) const {
  const int32_t width = Width(fields_);
  // 0 is the answer to any request that cannot be met. Otherwise the caller's buffer must have
  // room for SpanBytes of the clamped span.
  if (buffer == nullptr || fields_.compressionKind != 0 || row < 0 || row >= Height(fields_)) return 0;
  if (!IsDeliverableLayout(fields_.bits, fields_.planes)) return 0;
  // x0 is clamped first because it is the lower limit for x1: a span given backwards becomes
  // empty, not negative.
  x0 = std::clamp(x0, 0, width);
  x1 = std::clamp(x1, x0, width);
  std::array<const uint8_t*, 3> planes{};
  if (!RowPlanes(row, planes)) return 0;
  const int32_t n = x1 - x0;
  // Two reversals cancel out: a store with component order 1 read in the opposite mode delivers
  // the same order as a default store in another mode.
  const bool reversed = (fields_.componentOrder == 1) != (mode == kOppositeOrderMode);
  // Gray is made from single-plane colour alone; planar and indexed images ignore these modes.
  const bool gray = BitsPerPixel() == 24 && (mode == 0 || mode == 1 || mode == 4) && fields_.planes == 1;
  uint32_t delivered = 0;
  uint32_t unitBits = BitsPerPixel();
  const uint8_t* row0 = planes[0];

  // Colour is delivered blue, green, red in the stored order and red, green, blue
  // reversed. Gray takes red and blue the other way round when the stored components
  // are reversed, except for 32 bits, whose channels are always red, green, blue.
  const bool swapForGray = fields_.componentOrder == 1 && fields_.bits != 32;
  // Shared by the depths 16, 24 and 32: componentsOf yields three components for a stored column,
  // and this turns them into one gray byte or three colour bytes.
  auto deliverColor = [&](auto componentsOf) {
    for (int32_t i = 0; i < n; ++i) {
      const std::array<uint8_t, 3> rgb = componentsOf(x0 + i);
      if (gray) {
        const uint8_t red = swapForGray ? rgb[2] : rgb[0];
        const uint8_t blue = swapForGray ? rgb[0] : rgb[2];
        buffer[i] = GrayOf(red, rgb[1], blue);
      } else {
        for (int k = 0; k < 3; ++k) buffer[3 * i + k] = reversed ? rgb[k] : rgb[2 - k];
      }
    }
    // Tells Mirror how large a delivered pixel is, since gray shrinks it from 24 bits to 8.
    unitBits = gray ? 8 : 24;
    return static_cast<uint32_t>(n) * (gray ? 1 : 3);
  };

  switch (fields_.bits) {
    case 1:
      delivered = fields_.planes == 3 ? DeliverPlanarBits(planes, x0, n, reversed, buffer)
                                      : DeliverPacked(row0, fields_.rowBytes, x0, n, 1, buffer);
      break;
    case 4:
      delivered = DeliverPacked(row0, fields_.rowBytes, x0, n, 4, buffer);
      break;
    case 8:
      if (fields_.planes == 3) {
        delivered = DeliverPlanarBytes(planes, x0, n, reversed, buffer);
      } else {
        // An 8-bit pixel is a byte of its own, so a span needs no shifting.
        std::memcpy(buffer, row0 + x0, static_cast<size_t>(n));
        delivered = static_cast<uint32_t>(n);
      }
      break;
    case 16:
    case 32: {
      const int bytesPerPixel = fields_.bits / 8;
      delivered = deliverColor([&](int32_t x) {
        std::array<uint8_t, 3> c{};
        SplitPixel(LittleEndianAt(row0 + x * bytesPerPixel, bytesPerPixel), c[0], c[1], c[2]);
        return c;
      });
      break;
    }
    case 24:
      delivered = deliverColor([&](int32_t x) {
        const uint8_t* q = row0 + 3 * x;
        // Stored blue, green, red is turned round here, so that in the default order the first
        // component is red, as it is for 16 and 32 bits.
        return std::array<uint8_t, 3>{q[2], q[1], q[0]};
      });
      break;
    default:
      return 0;
  }
  // Comes last because it works on delivered pixels: the span is reversed within the buffer, in
  // units of 1, 4, 8 or 24 bits.
  if (fields_.mirrored != 0) Mirror(buffer, n, unitBits);
  return delivered;
}

void GBitmapImp::SplitPixel(uint32_t pixel, uint8_t& first, uint8_t& second, uint8_t& third) const {
  std::array<uint8_t*, 3> outputs{&first, &second, &third};
  for (size_t k = 0; k < outputs.size(); ++k) {
    const Channel& channel = fields_.channels[k];
    // With the 16-bit default masks, pixel 0x7C00 gives (0x7C00 & 0x7C00) >> 10 = 31 for the first
    // channel and 0 for the others.
    const uint32_t shift = channel.shift < 32 ? channel.shift : 0;
    *outputs[k] = ScaleToByte((pixel & channel.mask) >> shift, channel.width);
  }
}

uint8_t GBitmapImp::ScaleToByte(uint32_t value, uint8_t width) {
  // A channel without bits would make maximum 0 and the divisions below impossible.
  if (width == 0) return 0;
  if (width == 8) return static_cast<uint8_t>(value);
  // Computed in 64 bits because a width of 32 shifts by 32.
  const uint64_t maximum = (uint64_t{1} << std::min<uint8_t>(width, 32)) - 1;
  // Narrow channels are multiplied by a whole factor: for 5 bits it is 255 / 31 = 8, so 31 becomes
  // 248. Wide ones are divided: for 10 bits by 1023 / 255 = 4, so 1023 becomes 255.
  if (width < 8) return static_cast<uint8_t>(value * (255 / maximum));
  return static_cast<uint8_t>(value / (maximum / 255));
}

uint32_t GBitmapImp::EstimatedSize() {
  // Worked out at the first call and kept from then on, which is why the method is not const.
  // Compressed data counts double, and the result is capped at the largest 32-bit value instead of
  // wrapping.
  if (fields_.estimatedSizeValid == 0) {
    const uint64_t size = uint64_t{fields_.dataSize} * (IsCompressed() != 0 ? 2 : 1);
    fields_.estimatedSize = static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
    fields_.estimatedSizeValid = 1;
  }
  return fields_.estimatedSize;
}

void GBitmapImp::OwnData() {
  // Repeated calls cost nothing. On the first one the caller's buffer is copied but not freed, and
  // after that the caller may release it.
  if (fields_.ownsData != 0) return;
  data_ = CopyOf(data_, fields_.dataSize);
  if (data_ == nullptr) fields_.dataSize = 0;
  fields_.ownsData = 1;
}

// The palette pointer takes the new table in place of the former one, so the table must come from
// new.
void GBitmapImp::SetPalette(GPaletteTable* palette) { palette_.Reset(palette); }

GPaletteTable* GBitmapImp::Palette() const { return static_cast<GPaletteTable*>(palette_.Target()); }

void GBitmapImp::DecodeRunLength4() { DecodeRunLength(4); }

void GBitmapImp::DecodeRunLength8() { DecodeRunLength(8); }

// Expands into rows of the store's own, one row more than the rectangle. An image too
// large to expand leaves the store without data.
void GBitmapImp::DecodeRunLength(int32_t bitsPerPixel) {
  // A 4-bit image 10 pixels wide has 5 bytes per row, padded to 8 with an alignment of 4; at 20
  // rows it gets 8 * 21 = 168 bytes.
  const uint64_t size = uint64_t{fields_.paddedRowBytes} * (static_cast<uint64_t>(Height(fields_)) + 1);
  // The buffer starts zeroed, so pixels the decoder does not write have index 0. nothrow turns a
  // failed allocation into the same result as an image that is too large.
  uint8_t* expanded = size <= kMaximumExpandedBytes ? new (std::nothrow) uint8_t[size]() : nullptr;
  if (expanded != nullptr) {
    const model::rle::RowLayout layout{Width(fields_), Height(fields_), fields_.paddedRowBytes};
    const std::span<const uint8_t> input(data_, data_ == nullptr ? 0 : fields_.dataSize);
    const std::span<uint8_t> output(expanded, static_cast<size_t>(size));
    if (bitsPerPixel == 4) {
      model::rle::DecodeRunLength4(input, output, layout);
    } else {
      model::rle::DecodeRunLength8(input, output, layout);
    }
  }
  // The old data is the decoder's input and can go only now. It must also go before ownsData
  // becomes 1, or a buffer that belongs to the caller would be deleted.
  FreeData();
  data_ = expanded;
  fields_.dataSize = expanded == nullptr ? 0 : static_cast<uint32_t>(size);
  fields_.ownsData = 1;
  // From here on GetScanline treats the store as raw rows; without data RowPlanes refuses them.
  fields_.compressionKind = 0;
}

template class PersistablePart<GBitmapImp, MPersistentObject>;
