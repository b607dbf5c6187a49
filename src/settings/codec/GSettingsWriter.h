#pragma once

#include <cstdint>
#include <span>

#include "ol/strings/OLCString.h"

class GByteOutStream;
class GCustomMediaSize;
class GDisplayStringAttribute;
class GFormToTrayDatabase;
class GRangeAttribute;
class GResourceMapping;
class GStringAttribute;
class GValueAttribute;
class MPersistentAssociation;
class MPersistentObject;

// Writes objects as compact settings records: a type byte, then (for most types) a version
// and an id, then the bare values. Versions and ids are 16-bit in form 0, 32-bit in form 1.
class GSettingsWriter {
 public:
  GSettingsWriter(GByteOutStream& out, bool form16) : out_(out), form16_(form16) {}

  // True for the kinds written as containers: attribute composites, states, enumerations,
  // association lists, font-list composites and mapping lists.
  [[nodiscard]] static bool IsContainerKind(uint16_t kind);

  // Writes a container record and its children. False when a child had no record: the
  // children after it are not written, and this and every enclosing container are still
  // closed properly, so the stream stays readable.
  [[nodiscard]] bool Container(MPersistentObject& node);

 private:
  [[nodiscard]] bool Child(uint16_t containerKind, MPersistentObject& child);
  [[nodiscard]] bool Leaf(MPersistentObject& object);
  void Value(const GValueAttribute& value);
  void Range(const GRangeAttribute& range);
  void Text(const GStringAttribute& text);
  template <class Attribute>
  void ColourControl(uint8_t type, const Attribute& attribute);
  void DisplayString(const GDisplayStringAttribute& attribute);
  void FormToTrayTable(const GFormToTrayDatabase& table);
  void CustomSize(const GCustomMediaSize& size);
  [[nodiscard]] bool FontList(const MPersistentObject& list);
  [[nodiscard]] bool Association(const MPersistentAssociation& association);
  void Mapping(const GResourceMapping& mapping);

  // The type byte, the version and the id.
  void Head(uint8_t type, uint32_t version, int32_t id);
  // A narrow string as the object library's binary streams write it: its length, then the
  // characters counted again.
  void StoredString(const OLCString& text);
  void Byte(uint8_t value);
  void Bytes(std::span<const uint8_t> bytes);
  void U16(uint16_t value);
  void U32(uint32_t value);
  void Num(uint32_t value);

  GByteOutStream& out_;
  bool form16_;
};
