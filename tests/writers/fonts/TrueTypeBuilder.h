#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

  // Character-mapping tables.
  struct Subtable {
    uint16_t platform;
    uint16_t encodingId;
    Bytes bytes;
  };
  struct Segment {
    uint16_t start;
    uint16_t end;
    uint16_t delta;
    std::vector<uint16_t> glyphs;  // through the glyph array when not empty
  };
  static Bytes Cmap(const std::vector<Subtable>& subtables);
  // A format 4 subtable; the last segment must end with 0xFFFF.
  static Bytes Format4(const std::vector<Segment>& segments);
  // A format 2 subtable: single bytes 0x20-0x7F map to glyphs 1-0x60; the lead byte 0x81
  // with 0x40 gives glyph 12 (7 moved by 5) and with 0x41 none.
  static Bytes Format2();
  // A GSUB table of the version given with one feature of the tag given (normally 'vert')
  // whose single-substitution lookup maps glyph 20 to 77.
  static Bytes Gsub(uint32_t version, const char* tag);
  // A mort table of the one accepted header with the (glyph, substitute) pairs given.
  static Bytes Mort(const std::vector<std::pair<uint16_t, uint16_t>>& pairs);

  static void Put16(Bytes& bytes, size_t at, uint16_t value);
  static void Put32(Bytes& bytes, size_t at, uint32_t value);

 private:
  std::map<std::string, Bytes> tables_;
};
