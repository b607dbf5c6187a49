#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/core/PersistablePart.h"
#include "writers/fonts/GTTFontData.h"

// A font-file record over the bytes of a TrueType file held in memory: the tables are
// found through the file's table directory, every entry checked against the bytes present
// (an entry that runs past the end names no table). A restored record has no font bytes
// and answers from its caches alone, as a record read back from a spool file does.
// Glyph images are 8 bytes: the glyph (or code) and the character code, little-endian.
class MemoryFontRecord : public PersistablePart<MemoryFontRecord, GTTFontData> {
 public:
  static constexpr uint16_t kClassId = 0x7EB0;
  static constexpr uint32_t kVersion = 1;

  MemoryFontRecord();
  MemoryFontRecord(uint32_t key, std::vector<uint8_t> font);

  [[nodiscard]] MPersistentObject* CreateSameKind() const override;
  // A record of the same key and font, without caches.
  [[nodiscard]] MPersistentObject* CreateCopy() const override;
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override;

  int32_t ReservedOperation1(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  int32_t ReservedOperation2(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  uint32_t ReadTable(Context context, uint32_t tag, std::unique_ptr<GDataBlock>& out, uint32_t length) override;
  uint32_t ReadTablePart(Context context, uint32_t tag, uint32_t offset, uint8_t* destination,
                         uint32_t length) override;
  uint32_t TableLength(Context context, uint32_t tag) override;
  int32_t IsCachingAllowed() override { return cachingAllowed_ ? 1 : 0; }
  int32_t ProduceGlyph(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                       std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                       const GFontDescriptor* font) override;
  int32_t ReservedGlyphOperation(Context, uint32_t, uint16_t, uint32_t, const GFontDescriptor*) override { return 0; }

  void SetCachingAllowed(bool allowed) { cachingAllowed_ = allowed; }
  void SetMetrics(const MetricGroup& a, const MetricGroup& b) { SetMetricGroups(a, b); }

  // What reached the font: whole-table reads, range reads, length questions, images.
  int tableReads = 0;
  int partReads = 0;
  int lengthQueries = 0;
  int produced = 0;
  Context lastContext = 0;

 private:
  friend class PersistablePart<MemoryFontRecord, GTTFontData>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  struct Table {
    uint32_t offset;
    uint32_t length;
  };
  const Table* Find(uint32_t tag) const;

  std::vector<uint8_t> font_;
  std::map<uint32_t, Table> tables_;
  bool cachingAllowed_ = true;
};

extern template class PersistablePart<MemoryFontRecord, GTTFontData>;
