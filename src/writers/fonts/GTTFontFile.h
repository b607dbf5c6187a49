#pragma once

#include <cstdint>
#include <memory>

#include "model/core/Persistable.h"
#include "writers/fonts/GTTFontData.h"

class GFontFilePool;

// A handle on a shared TrueType font-file record of the font-file pool. Every question
// about the font goes through it: it holds the record's lock for the whole record call, so
// one record serves several threads one call at a time. An unbound handle answers 0 (and
// no block) to every question.
//
// The handle holds one reference of its record; a copy takes one of its own, and the last
// holder to go deletes the record. Saved, a handle is the record's key and revision; a
// restored handle binds to the pooled record of that key when that record is at least as
// full (revision) as the one saved.
class GTTFontFile : public Persistable<GTTFontFile, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 859;
  static constexpr uint32_t kVersion = 1;
  // The revision an unbound handle saves: no record's restore finds it.
  static constexpr uint32_t kUnboundRevision = 0xFFFFFFFF;

  using Context = GTTFontData::Context;

  GTTFontFile() = default;
  GTTFontFile(const GTTFontFile& other);
  GTTFontFile& operator=(const GTTFontFile&) = delete;
  ~GTTFontFile() override;

  uint32_t StoredSize() const override;
  // The same record, or equivalent records.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  [[nodiscard]] bool IsBound() const { return record_ != nullptr; }

  int32_t HasRequiredTables(Context context);
  int32_t ReservedOperation1(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  int32_t ReservedOperation2(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  uint32_t ReadTableBytes(Context context, uint16_t index, uint32_t offset, int32_t cache, uint8_t* destination,
                          uint32_t length);
  uint32_t GetTable(Context context, uint16_t index, int32_t cache, std::unique_ptr<GDataBlock>& out);
  uint32_t GetTableLength(Context context, uint16_t index);
  uint32_t GetGlyphImage(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                         std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                         const GFontDescriptor* font);
  int32_t ReservedGlyphOperation(Context context, uint32_t a, uint16_t b, uint32_t c, const GFontDescriptor* font);
  uint32_t GetGlyphData(Context context, int32_t cache, uint16_t glyph, std::unique_ptr<GDataBlock>& out);
  uint32_t GetGlyphOffset(Context context, uint16_t glyph);
  uint32_t GetFontBBox(Context context, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax);
  uint16_t MapCharToGlyph(Context context, int32_t vertical, uint16_t code, int32_t encoding);
  int32_t FetchGlyph(Context context, uint16_t glyph, uint32_t characterCode, int32_t produce, int32_t encoding,
                     const GFontDescriptor* font, int32_t component);
  void PutGlyph(uint16_t glyph, std::unique_ptr<GDataBlock> data, std::unique_ptr<GDataBlock> image);
  int32_t GetCachedGlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out);
  int32_t GetCachedGlyphImage(uint16_t glyph, std::unique_ptr<GDataBlock>& out);
  int32_t Preload(Context context, int32_t encoding);
  int32_t GetNumGlyphs(Context context, uint16_t& count);
  int32_t GetTypoDescender(Context context, int16_t& descender);
  int32_t GetHMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing);
  int32_t GetVMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing);
  // Marks the record for the owner's next save of the pool and puts it into the pool: 1,
  // or 0 for an unbound handle.
  int32_t Register(uint32_t owner);

 private:
  friend class GFontFilePool;
  friend class PersistablePart<GTTFontFile, MPersistentObject>;

  // Bound to the record, taking one reference of it.
  GTTFontFile(GFontFilePool* pool, GTTFontData* record);

  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // Runs `call` on the record under its lock; an unbound handle answers `unbound`.
  template <class Result, class Call>
  Result Locked(Result unbound, Call call) const;
  void Unbind();

  GFontFilePool* pool_ = nullptr;
  GTTFontData* record_ = nullptr;
};

extern template class PersistablePart<GTTFontFile, MPersistentObject>;
