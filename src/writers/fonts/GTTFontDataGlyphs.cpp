// The glyphs of a font-file record: raw glyph data through loca and glyf, composite
// glyphs with their components, glyph images, and the preloading of a record.

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "model/values/GDataBlock.h"
#include "platform/bytes/WorkBudget.h"
#include "writers/fonts/GGlyphCache.h"
#include "writers/fonts/GGlyphCacheNode.h"
#include "writers/fonts/GTTFontData.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

constexpr uint32_t kHeadLocaFormatOffset = 50;
constexpr uint8_t kLongOffsets = 1;
// Where a composite glyph's first component starts: after the contour count and the box.
constexpr uint32_t kFirstComponent = 10;
// A composite glyph nests its components no deeper than this; deeper (or circular)
// nesting is a damaged font.
constexpr size_t kMaxComponentDepth = 16;
// One fetch reads at most this many component records for each byte of glyf, and this
// many more: a font whose glyphs share their records cannot make the walk cost more.
constexpr uint64_t kComponentStepsPerByte = 1;
constexpr uint64_t kComponentFloorSteps = 64;

// Component flags.
constexpr uint16_t kArgumentsAreWords = 0x0001;
constexpr uint16_t kHasScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHasXYScale = 0x0040;
constexpr uint16_t kHasTwoByTwo = 0x0080;

// The bytes of one component record: flags, glyph index, its arguments and its transform.
uint32_t ComponentSize(uint16_t flags) {
  uint32_t size = (flags & kArgumentsAreWords) != 0 ? 8 : 6;
  if ((flags & kHasTwoByTwo) != 0) return size + 8;
  if ((flags & kHasXYScale) != 0) return size + 4;
  if ((flags & kHasScale) != 0) return size + 2;
  return size;
}

// Preloading a Shift-JIS font also fetches the glyph of this code.
constexpr uint16_t kPreloadedShiftJisCode = 165;
constexpr int32_t kShiftJisEncoding = 17;

// Images are produced from the glyph index for glyph-index and Unicode text and for the
// far-east encodings, from the character code for the single-byte sets.
bool ProducesFromGlyphIndex(int32_t encoding) { return encoding == 1 || (encoding >= 16 && encoding <= 23); }

}  // namespace

bool GTTFontData::GetCachedGlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out) const {
  const GGlyphCacheNode* node = glyphCache_ == nullptr ? nullptr : glyphCache_->Get(glyph);
  if (node == nullptr || node->DataSize() == 0) return false;
  out = node->Data();
  return true;
}

bool GTTFontData::GetCachedGlyphImage(uint16_t glyph, std::unique_ptr<GDataBlock>& out) const {
  const GGlyphCacheNode* node = glyphCache_ == nullptr ? nullptr : glyphCache_->Get(glyph);
  if (node == nullptr || node->ImageSize() == 0) return false;
  out = node->Image();
  return true;
}

void GTTFontData::PutGlyph(uint16_t glyph, std::unique_ptr<GDataBlock> data, std::unique_ptr<GDataBlock> image) {
  if (glyphCache_ == nullptr) glyphCache_ = std::make_unique<GGlyphCache>();
  const uint32_t before = glyphCache_->StoredCount();
  glyphCache_->Put(glyph, std::make_unique<GGlyphCacheNode>(std::move(data), std::move(image)));
  if (glyphCache_->StoredCount() > before) ++revision_;
}

bool GTTFontData::ReadLocaFormat(Context context) {
  if (values_.locaFormat != kUnknownLocaFormat) return true;
  uint8_t format[2] = {};
  if (ReadTableBytes(context, ttf::kHead, kHeadLocaFormatOffset, 0, format, sizeof format) != sizeof format) {
    return false;
  }
  values_.locaFormat = format[1];
  return true;
}

bool GTTFontData::ReadGlyphRange(Context context, uint16_t glyph, uint32_t& start, uint32_t& end) {
  if (!ReadLocaFormat(context)) return false;
  uint8_t offsets[8] = {};
  if (values_.locaFormat == kLongOffsets) {
    if (ReadTableBytes(context, ttf::kLoca, glyph * 4u, 1, offsets, 8) != 8) return false;
    start = ttf::BigEndian32(offsets);
    end = ttf::BigEndian32(offsets + 4);
    return true;
  }
  if (ReadTableBytes(context, ttf::kLoca, glyph * 2u, 1, offsets, 4) != 4) return false;
  start = ttf::BigEndian16(offsets) * 2u;
  end = ttf::BigEndian16(offsets + 2) * 2u;
  return true;
}

uint32_t GTTFontData::GetGlyphOffset(Context context, uint16_t glyph) {
  uint32_t start = 0;
  uint32_t end = 0;
  return ReadGlyphRange(context, glyph, start, end) ? start : 0;
}

// The glyph's bytes are allocated only once glyf is known to hold them.
uint32_t GTTFontData::GetGlyphData(Context context, int32_t cache, uint16_t glyph, std::unique_ptr<GDataBlock>& out) {
  if (GetCachedGlyphData(glyph, out)) return out->Size();
  uint32_t start = 0;
  uint32_t end = 0;
  if (!ReadGlyphRange(context, glyph, start, end)) return 0;
  const uint32_t length = end > start ? end - start : 0;
  std::unique_ptr<GDataBlock> data;
  if (length == 0) {
    data = std::make_unique<GDataBlock>(nullptr, 0, 1);
  } else {
    if (static_cast<uint64_t>(start) + length > GetTableLength(context, ttf::kGlyf)) return 0;
    data = std::make_unique<GDataBlock>(new uint8_t[length], length, 1);
    if (ReadTableBytes(context, ttf::kGlyf, start, 1, data->Data(), length) != length) return 0;
  }
  if (cache == 0) {
    out = std::move(data);
    return length;
  }
  PutGlyph(glyph, length == 0 ? nullptr : std::move(data), nullptr);
  if (length == 0 || !GetCachedGlyphData(glyph, out)) out = std::make_unique<GDataBlock>(nullptr, 0, 1);
  return length;
}

// The glyphs on the way down from the glyph asked for (meeting one of them again is a
// circle), the glyphs whose components are all fetched (met again, they are skipped), and
// the budget of component records, made at the first composite.
struct GTTFontData::ComponentWalk {
  std::vector<uint16_t> path;
  std::unordered_set<uint16_t> done;
  std::optional<plat::WorkBudget> budget;
};

int32_t GTTFontData::FetchGlyph(Context context, uint16_t glyph, uint32_t characterCode, int32_t produce,
                                int32_t encoding, const GFontDescriptor* font, int32_t component) {
  std::unique_ptr<GDataBlock> data;
  if (GetGlyphData(context, 1, glyph, data) == 0) return data != nullptr ? 1 : 0;
  ComponentWalk walk;
  walk.path.push_back(glyph);
  if (!FetchComponents(context, *data, walk)) return 0;
  data.reset();
  if (component != 0 || produce == 0) return 1;
  std::unique_ptr<GDataBlock> image;
  const uint32_t produced = ProducesFromGlyphIndex(encoding) ? glyph : characterCode;
  (void)ProduceGlyph(context, 1, produced, characterCode, image, 0, encoding, font);
  return image != nullptr ? 1 : 0;
}

bool GTTFontData::FetchComponent(Context context, uint16_t glyph, ComponentWalk& walk) {
  if (walk.path.size() > kMaxComponentDepth) return false;
  std::unique_ptr<GDataBlock> data;
  if (GetGlyphData(context, 1, glyph, data) == 0) return data != nullptr;
  walk.path.push_back(glyph);
  const bool fetched = FetchComponents(context, *data, walk);
  walk.path.pop_back();
  if (fetched) walk.done.insert(glyph);
  return fetched;
}

// A simple glyph has no components. A component record that runs past the glyph's data,
// a circle, or more records than the budget allows fail the walk.
bool GTTFontData::FetchComponents(Context context, const GDataBlock& data, ComponentWalk& walk) {
  const uint8_t* bytes = data.Data();
  const uint32_t size = data.Size();
  if (size < 2 || static_cast<int16_t>(ttf::BigEndian16(bytes)) >= 0) return true;
  if (!walk.budget) walk.budget.emplace(GetTableLength(context, ttf::kGlyf), kComponentStepsPerByte, kComponentFloorSteps);
  uint32_t at = kFirstComponent;
  uint16_t flags = 0;
  do {
    if (static_cast<uint64_t>(at) + 4 > size || !walk.budget->Spend()) return false;
    flags = ttf::BigEndian16(bytes + at);
    const uint16_t part = ttf::BigEndian16(bytes + at + 2);
    if (std::find(walk.path.begin(), walk.path.end(), part) != walk.path.end()) return false;
    if (!walk.done.contains(part) && !FetchComponent(context, part, walk)) return false;
    at += ComponentSize(flags);
  } while ((flags & kMoreComponents) != 0);
  return true;
}

uint32_t GTTFontData::GetGlyphImage(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                                    std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                                    const GFontDescriptor* font) {
  const auto glyph = static_cast<uint16_t>(glyphOrCode);
  if (GetCachedGlyphImage(glyph, out)) return out->Size();
  const int32_t result = ProduceGlyph(context, store, glyphOrCode, characterCode, out, reserved, encoding, font);
  if (store != 0 && out != nullptr && out->Size() != 0) {
    PutGlyph(glyph, nullptr, std::move(out));
    (void)GetCachedGlyphImage(glyph, out);
  }
  return static_cast<uint32_t>(result);
}

// A table is stored only when it arrived whole, so that the cache never holds a shortened
// table.
int32_t GTTFontData::Preload(Context context, int32_t encoding) {
  for (uint16_t index : ttf::kPreloadedTables) {
    uint32_t cachedSize = 0;
    std::unique_ptr<GDataBlock> cached;
    if (GetCachedTable(index, cachedSize, cached)) continue;
    const uint32_t tag = ttf::TableTag(index);
    const uint32_t size = TableLength(context, tag);
    if (size == 0) {
      PutTable(index, std::make_unique<GDataBlock>(nullptr, 0, 1));
      continue;
    }
    std::unique_ptr<GDataBlock> table;
    const uint32_t read = ReadTable(context, tag, table, size);
    if (read == size && table != nullptr && table->Size() == size) PutTable(index, std::move(table));
  }
  (void)FetchGlyph(context, 0, 0, 0, 0, nullptr, 0);
  if (encoding == kShiftJisEncoding) {
    const uint16_t glyph = MapCharToGlyph(context, 0, kPreloadedShiftJisCode, encoding);
    (void)FetchGlyph(context, glyph, kPreloadedShiftJisCode, 0, encoding, nullptr, 0);
  }
  preloaded_ = 1;
  return 1;
}
