#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Builds TrueType file bytes for tests: a table directory over the tables given, and the
// small tables a record reads (head, maxp, hhea, hmtx, loca, glyf, OS/2) with the values
// the tests set.
class TrueTypeBuilder {
 public:
  using Bytes = std::vector<uint8_t>;

  // A font with every required table: `glyphs` raw glyph records (loca in the given
  // format), `advances` long horizontal metrics followed by side bearings of the rest.
  struct Simple {
    std::vector<Bytes> glyphs;
    bool longLoca = false;
    uint16_t longMetrics = 1;
    int16_t typoDescender = -200;
    int16_t box[4] = {-10, -20, 900, 800};
  };

  void SetTable(const std::string& tag, Bytes bytes) { tables_[tag] = std::move(bytes); }
  void RemoveTable(const std::string& tag) { tables_.erase(tag); }
  // The file: offset table, directory in tag order, then the tables.
  [[nodiscard]] Bytes Build() const;

  // The tables of a simple font set into this builder.
  void SetSimpleFont(const Simple& font);

  // A simple glyph record of `size` bytes (contour count 1, then filler).
  static Bytes SimpleGlyph(size_t size);
  // A composite glyph record with one component per glyph index, word arguments.
  static Bytes CompositeGlyph(const std::vector<uint16_t>& components);
  static void Put16(Bytes& bytes, size_t at, uint16_t value);
  static void Put32(Bytes& bytes, size_t at, uint32_t value);

 private:
  std::map<std::string, Bytes> tables_;
};
