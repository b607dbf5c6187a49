#pragma once

#include <cstdint>
#include <map>
#include <memory>

class GAttributeComposite;
class GByteInStream;
class MPersistentObject;
class OLCString;

// Reads compact settings records and rebuilds attribute containers against a template: a
// child is kept when the template knows its id and kind (or a rule keeps it anyway), and
// what the stream lacks is copied from the template. Nothing read is trusted: every read
// stops at the end of the data, which fails the whole read; a damaged or unknown child ends
// its container, whose remaining bytes are skipped and whose missing children come from the
// template.
class GSettingsReader {
 public:
  using Owned = std::unique_ptr<MPersistentObject>;

  GSettingsReader(GByteInStream& in, bool form16) : in_(in), form16_(form16) {}

  // The record at the position: an attribute container rebuilt against the template root,
  // or a font-list composite, an association list or a mapping list, which are read only
  // at the top. Null when it cannot be rebuilt.
  [[nodiscard]] Owned TopLevel(GAttributeComposite& templateRoot);

 private:
  struct TemplateChild {
    uint16_t kind;
    bool seen;
  };
  using Table = std::map<int32_t, TemplateChild>;

  Owned Container(uint8_t type, MPersistentObject& templateParent, int depth);
  [[nodiscard]] Table TableOf(MPersistentObject& templateNode) const;
  [[nodiscard]] static bool Keeps(int32_t containerId, const MPersistentObject& child, const Table& table);
  static void FillFromTemplate(GAttributeComposite& result, MPersistentObject& templateNode, const Table& table);
  Owned Child(uint8_t type, MPersistentObject& templateNode, int depth);
  Owned SmallValue(uint8_t type);
  Owned Value();
  Owned Range();
  Owned String();
  template <class Attribute>
  Owned ColourControl();
  Owned DisplayString();
  Owned FormToTrayTable();
  Owned CustomSize();
  Owned FontLists();
  Owned AssociationList();
  Owned AssociationValue(uint16_t kind, int16_t key);
  Owned MappingList();

  // A record's version and id; false when the version is not the expected one.
  [[nodiscard]] bool Head(uint32_t expectedVersion, int32_t& id);
  // A narrow string in the object library's binary form; false when its two counts
  // disagree or it runs past the data.
  [[nodiscard]] bool StoredString(OLCString& text);
  Owned Checked(Owned object) const;
  void SkipTo(size_t offset);
  uint8_t Byte();
  uint16_t U16();
  uint32_t U32();
  uint32_t Num();

  GByteInStream& in_;
  bool form16_;
  bool failed_ = false;
};
