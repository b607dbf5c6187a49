#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"
#include "model/values/GDataBlock.h"
#include "writers/fonts/TrueTypeCmap.h"

struct GFontDescriptor;
class GGlyphCache;
class GLock;
class GTTTableCache;

// The shared record of one TrueType font file: what has been read from the font (whole
// tables, glyph data and glyph images in two caches, and a few values read once), the
// owners whose spool files must carry it, and its holders. The record never reads the font
// itself: a concrete class knows where the font comes from and supplies the reading
// operations; everything here is built on them. Tables are addressed by the indices of
// ttf::TableIndex.
//
// Callers hold the record's lock (Lock()) around every operation; handles do that. Every
// offset and length taken from font bytes is checked against the bytes present: a damaged
// font fails its operation (a 0 result) and nothing is cached from it.
class GTTFontData : public PersistablePart<GTTFontData, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 860;
  static constexpr uint32_t kVersion = 1;
  // The loca format before the head table was read.
  static constexpr uint8_t kUnknownLocaFormat = 0xFF;
  // A table of this many bytes or more is read piecewise and never cached.
  static constexpr uint32_t kUncachedTableSize = 250000;

  // The caller's value passed unchanged to the reading operations, for example the device
  // context through which the font is read; wide enough for a handle.
  using Context = uintptr_t;
  // The context of a font read through no device.
  static constexpr Context kNoContext = 0;
  // The encoding whose codes are the font's glyph indexes.
  static constexpr int32_t kGlyphIndexEncoding = 1;

  // Two groups of metric values that a concrete record fills; kept, copied and compared here.
  struct MetricGroup {
    int32_t present = 0;
    int16_t first = 0;
    int16_t second = 0;
    uint16_t third = 0;
    bool operator==(const MetricGroup&) const = default;
  };

  // A value read once from the font, with whether it has been read.
  template <class T>
  struct KnownValue {
    int32_t known = 0;
    T value = 0;
    bool operator==(const KnownValue&) const = default;
  };

  explicit GTTFontData(uint32_t key);
  GTTFontData(const GTTFontData&) = delete;
  GTTFontData& operator=(const GTTFontData&) = delete;
  ~GTTFontData() override;

  uint32_t StoredSize() const override;
  // Equal cached values and equivalent caches; key and revision are not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Identity and holders. The reference count and the owner lists change under the lock.
  uint32_t Key() const { return key_; }
  // For a record restored under another key than the one it carries.
  void SetKey(uint32_t key) { key_ = key; }
  uint32_t Revision() const { return revision_; }
  // Null while no lock source is installed.
  GLock* Lock() const { return lock_.load(); }
  int16_t ReferenceCount() const { return references_; }
  void SetReferenceCount(int16_t count) { references_ = count; }
  void AddReference() { ++references_; }
  // The count after the drop.
  int16_t DropReference() { return --references_; }

  // Owners still to get the record in their next spool file.
  void AddPendingOwner(uint32_t owner);
  [[nodiscard]] bool IsPendingOwner(uint32_t owner) const;
  void RemovePendingOwner(uint32_t owner);
  // Owners that loaded the record from one of their spool files.
  void AddLoadedOwner(uint32_t owner);
  void RemoveLoadedOwner(uint32_t owner);
  [[nodiscard]] bool HasLoadedOwners() const { return !loadedOwners_.empty(); }
  // Adds the other copy's pending and loaded owners to this copy's.
  void TakeOwnersOf(const GTTFontData& other);

  // Takes over the caches of a fuller copy of this record (the other copy loses what
  // moves here) and its cached values.
  virtual void CopyCachesFrom(GTTFontData& other);
  // The revision of a fuller copy whose caches were taken.
  void TakeRevision(uint32_t revision) { revision_ = revision; }

  // Kept for concrete records; nothing here calls them.
  virtual int32_t ReservedOperation1(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
  virtual int32_t ReservedOperation2(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
  // Reads a whole table of `length` bytes into a new owning block; the bytes read.
  virtual uint32_t ReadTable(Context context, uint32_t tag, std::unique_ptr<GDataBlock>& out, uint32_t length) = 0;
  // Copies `length` bytes of a table from `offset`; the bytes copied (0 for a range that
  // ends past the table).
  virtual uint32_t ReadTablePart(Context context, uint32_t tag, uint32_t offset, uint8_t* destination,
                                 uint32_t length) = 0;
  // The table's length, 0 when the font has none.
  virtual uint32_t TableLength(Context context, uint32_t tag) = 0;
  virtual int32_t IsCachingAllowed() = 0;
  // A derived form (image) of one glyph in a new block; non-zero on success. The font's
  // descriptor is passed through from the caller (null where nothing is produced).
  virtual int32_t ProduceGlyph(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                               std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                               const GFontDescriptor* font) = 0;
  virtual int32_t ReservedGlyphOperation(Context context, uint32_t a, uint16_t b, uint32_t c,
                                         const GFontDescriptor* font) = 0;
  // The glyph's raw data from loca and glyf; its length (0 with an empty block for an
  // empty glyph, 0 without a block on failure).
  virtual uint32_t GetGlyphData(Context context, int32_t cache, uint16_t glyph, std::unique_ptr<GDataBlock>& out);
  // The glyph's offset into glyf, 0 when it cannot be read.
  virtual uint32_t GetGlyphOffset(Context context, uint16_t glyph);

  // Chooses the cmap subtable for text in an encoding.
  virtual ttf::CmapChoice FindCmapSubtable(ttf::TableBytes cmap, int32_t encoding);
  // The operating system's code conversions between a text encoding and Unicode; without
  // them (the defaults) a code that needs converting cannot be converted.
  [[nodiscard]] virtual bool ConvertToUnicode(uint16_t code, int32_t encoding, uint16_t& unicode);
  [[nodiscard]] virtual bool ConvertFromUnicode(uint16_t unicode, int32_t encoding, uint16_t& code);

  // Mapping (GTTFontDataMapping.cpp): the glyph that prints a code of text in an encoding,
  // or its vertical form; 0 when the font has none.
  uint16_t MapCharToGlyph(Context context, int32_t vertical, uint16_t code, int32_t encoding);

  // Tables (GTTFontDataTables.cpp).
  [[nodiscard]] int32_t HasRequiredTables(Context context);
  // Copies `length` bytes of a table from `offset`: length, or 0.
  uint32_t ReadTableBytes(Context context, uint16_t index, uint32_t offset, int32_t cache, uint8_t* destination,
                          uint32_t length);
  // The whole table: its length and a block (a view of the cached bytes when cached), or
  // 0 and no block.
  uint32_t GetTable(Context context, uint16_t index, int32_t cache, std::unique_ptr<GDataBlock>& out);
  [[nodiscard]] uint32_t GetTableLength(Context context, uint16_t index);
  // The cached length and a view; an absent-table marker gives a view of length 0.
  [[nodiscard]] bool GetCachedTable(uint16_t index, uint32_t& length, std::unique_ptr<GDataBlock>& out) const;
  // Stores a table into the table cache; the revision grows with the cache's count.
  void PutTable(uint16_t index, std::unique_ptr<GDataBlock> block);
  // xMin, yMin, xMax, yMax of head: 8, or 0 when they cannot be read.
  uint32_t GetFontBBox(Context context, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax);

  // Glyphs (GTTFontDataGlyphs.cpp).
  uint32_t GetGlyphImage(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                         std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                         const GFontDescriptor* font);
  // Fetches a glyph's data, and that of every component of a composite glyph, into the
  // glyph cache, producing its image when asked: 1 on success.
  int32_t FetchGlyph(Context context, uint16_t glyph, uint32_t characterCode, int32_t produce, int32_t encoding,
                     const GFontDescriptor* font, int32_t component);
  // Stores a glyph node of either part; the revision grows with the cache's count.
  void PutGlyph(uint16_t glyph, std::unique_ptr<GDataBlock> data, std::unique_ptr<GDataBlock> image);
  [[nodiscard]] bool GetCachedGlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out) const;
  [[nodiscard]] bool GetCachedGlyphImage(uint16_t glyph, std::unique_ptr<GDataBlock>& out) const;
  // Reads the usual tables and glyph 0 ahead, once: 1.
  int32_t Preload(Context context, int32_t encoding);
  [[nodiscard]] bool IsPreloaded() const { return preloaded_ != 0; }

  // Values read once (GTTFontDataMetrics.cpp): 1 and the value, or 0.
  int32_t GetNumGlyphs(Context context, uint16_t& count);
  int32_t GetTypoDescender(Context context, int16_t& descender);
  int32_t GetHMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing);
  int32_t GetVMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing);

  uint8_t LocaFormat() const { return values_.locaFormat; }
  const MetricGroup& MetricGroupA() const { return values_.groupA; }
  const MetricGroup& MetricGroupB() const { return values_.groupB; }

 protected:
  void SetMetricGroups(const MetricGroup& a, const MetricGroup& b) {
    values_.groupA = a;
    values_.groupB = b;
  }

 private:
  friend class PersistablePart<GTTFontData, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // The values read from the font once (and the metric groups), persisted, compared and
  // copied as one.
  struct CachedValues {
    uint8_t locaFormat = kUnknownLocaFormat;
    MetricGroup groupA;
    MetricGroup groupB;
    KnownValue<uint16_t> glyphCount;
    KnownValue<int16_t> typoDescender;
    KnownValue<uint16_t> hMetricCount;
    KnownValue<uint16_t> vMetricCount;
    bool operator==(const CachedValues&) const = default;
  };
  // The code brought into the chosen subtable's code space; none when it has no place there.
  [[nodiscard]] std::optional<uint16_t> CodeForSubtable(const ttf::CmapChoice& choice, ttf::TableBytes os2,
                                                        uint16_t code, int32_t encoding);
  uint16_t VerticalForm(Context context, uint16_t glyph);
  [[nodiscard]] bool ReadLocaFormat(Context context);
  [[nodiscard]] bool ReadGlyphRange(Context context, uint16_t glyph, uint32_t& start, uint32_t& end);
  // A 16-bit big-endian value of a table read without caching, remembered once known.
  template <class T>
  [[nodiscard]] bool ReadKnownValue(Context context, uint16_t table, uint32_t offset, KnownValue<T>& value);
  int32_t GetMetrics(Context context, uint16_t glyph, uint16_t header, uint16_t metrics,
                     KnownValue<uint16_t>& count, uint16_t& advance, int16_t& sideBearing);
  // What one fetch walks through composite glyphs.
  struct ComponentWalk;
  // The components of a glyph's data, each with its own; false for a damaged glyph.
  [[nodiscard]] bool FetchComponents(Context context, const GDataBlock& data, ComponentWalk& walk);
  [[nodiscard]] bool FetchComponent(Context context, uint16_t glyph, ComponentWalk& walk);

  std::atomic<GLock*> lock_{nullptr};
  uint32_t revision_ = 0;
  uint32_t key_;
  std::vector<uint32_t> pendingOwners_;
  std::vector<uint32_t> loadedOwners_;
  CachedValues values_;
  int16_t references_ = 0;
  int32_t preloaded_ = 0;
  std::unique_ptr<GTTTableCache> tableCache_;
  std::unique_ptr<GGlyphCache> glyphCache_;
};

extern template class PersistablePart<GTTFontData, MPersistentObject>;
