/*
 * Turns a settings tree into the byte records that GSettingsReader takes apart. Container writes a
 * header, passes each child to Child and closes the record; Child goes back to Container for
 * nested attribute containers and otherwise picks a leaf or list-entry writer. A false result
 * travels up through the enclosing containers, each of which stops at that child but still writes
 * its length and end mark. Stream errors take another path: the low-level writers ignore them, and
 * the codec asks the stream at the end. Field order and widths must stay in step with the reader.
 */
#include "settings/codec/GSettingsWriter.h"

#include <array>
#include <string>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/values/GSelectionString.h"
#include "settings/codec/GStoredGraph.h"
#include "settings/codec/SettingsRecords.h"
#include "settings/codec/SettingsTree.h"
#include "settings/codec/TintoraCells.h"
#include "settings/coders/GByteOutStream.h"

using namespace settings_records;

namespace {

struct ContainerRecord {
  uint16_t kind;
  uint8_t type;
  // The one kind of child the container holds; 0 for the attribute containers, which hold
  // attributes and other attribute containers.
  uint16_t onlyChildKind;
};

// The table decides both which kinds may be the root of a stream and what each may hold. A new
// container kind needs a row here and a matching branch in the reader.
constexpr std::array<ContainerRecord, 6> kContainers{{
    {GAttributeComposite::kClassId, kComposite, 0},
    {GState::kClassId, kState, 0},
    {GEnumAttribute::kClassId, kEnum, 0},
    {MAssociationList::kClassId, kAssociationList, MPersistentAssociation::kClassId},
    {GDeviceFontListComposite::kClassId, kFontLists, GDeviceFontList::kClassId},
    {GResourceMappingList::kClassId, kMappingList, GResourceMapping::kClassId},
}};

const ContainerRecord* ContainerOf(uint16_t kind) {
  for (const ContainerRecord& record : kContainers) {
    if (record.kind == kind) return &record;
  }
  return nullptr;
}

template <class T>
const T* As(const MPersistentObject& object) {
  // The cast goes through a pointer, so a wrong class gives null instead of an exception.
  return dynamic_cast<const T*>(&object);
}

// How an association's value is written: the three simple kinds by their class, any other
// object whole.
uint16_t ValueKindOf(const MPersistentObject& value) {
  const uint16_t kind = value.KindId();
  // Kind id and class must both agree, because Association later uses a plain static_cast on the
  // strength of this answer. An object where they differ is stored whole.
  if (kind == GStringAttribute::kClassId && As<GStringAttribute>(value) != nullptr) return kTextValue;
  if (kind == GValueAttribute::kClassId && As<GValueAttribute>(value) != nullptr) return kNumberValue;
  if (kind == GSelectionString::kClassId && As<GSelectionString>(value) != nullptr) return kSelectionValue;
  return kObjectValue;
}

// Writes the object as a T; false when it is none.
template <class T, class Write>
bool WriteAs(const MPersistentObject& object, Write write) {
  const T* typed = As<T>(object);
  if (typed == nullptr) return false;
  write(*typed);
  return true;
}

}  // namespace

bool GSettingsWriter::IsContainerKind(uint16_t kind) { return ContainerOf(kind) != nullptr; }

bool GSettingsWriter::Container(MPersistentObject& node) {
  const ContainerRecord* record = ContainerOf(node.KindId());
  if (record == nullptr) return false;
  Head(record->type, kVersion, node.Id());
  // The length is not known until the children are written, so a zero holds its place and is
  // overwritten below.
  const size_t lengthAt = out_.Tell();
  U16(0);
  bool complete = true;
  for (MPersistentObject* child : settings_tree::ChildrenOf(node)) {
    complete = Child(record->kind, *child);
    if (!complete) break;
  }
  const size_t end = out_.Tell();
  (void)out_.Seek(lengthAt);
  // The stored number is the distance from the length field to the end of the children, plus 2.
  // With the field at 30 and the children ending at 50 it is 22; an empty container stores 4. The
  // reader subtracts 1 to land behind the end mark, so the two formulas must change together.
  U16(static_cast<uint16_t>(end - lengthAt + 2));
  (void)out_.Seek(end);
  // Comes after the seek back to the end; written earlier, it would overwrite the first child's
  // type byte.
  Byte(kEndOfChildren);
  return complete;
}

bool GSettingsWriter::Child(uint16_t containerKind, MPersistentObject& child) {
  // The lookup cannot give null here, because Container passes the kind of a record it has just
  // found.
  const uint16_t onlyChildKind = ContainerOf(containerKind)->onlyChildKind;
  const uint16_t kind = child.KindId();
  if (onlyChildKind == 0) {
    const ContainerRecord* nested = ContainerOf(kind);
    // A list container inside an attribute container goes to Leaf, which has no case for it and
    // returns false. That matches the reader, which accepts lists only at the top.
    return nested != nullptr && nested->onlyChildKind == 0 ? Container(child) : Leaf(child);
  }
  if (kind != onlyChildKind) return false;
  if (const auto* association = As<MPersistentAssociation>(child)) return Association(*association);
  if (kind == GDeviceFontList::kClassId) return FontList(child);
  return WriteAs<GResourceMapping>(child, [this](const auto& mapping) { Mapping(mapping); });
}

// The kind id picks the record type, and WriteAs then confirms the class. On false nothing of the
// object has been written, so the container can be closed right after the previous child.
bool GSettingsWriter::Leaf(MPersistentObject& object) {
  switch (object.KindId()) {
    case GValueAttribute::kClassId:
      return WriteAs<GValueAttribute>(object, [this](const auto& value) { Value(value); });
    case GRangeAttribute::kClassId:
      return WriteAs<GRangeAttribute>(object, [this](const auto& range) { Range(range); });
    case GStringAttribute::kClassId:
      return WriteAs<GStringAttribute>(object, [this](const auto& text) { Text(text); });
    case GTintoraAttribute::kClassId:
      return WriteAs<GTintoraAttribute>(object, [this](const auto& colour) { ColourControl(kColourControl, colour); });
    case GTintoraEnhancedAttribute::kClassId:
      return WriteAs<GTintoraEnhancedAttribute>(
          object, [this](const auto& colour) { ColourControl(kEnhancedColourControl, colour); });
    case GTintoraEnhancedAttributeVer2::kClassId:
      return WriteAs<GTintoraEnhancedAttributeVer2>(
          object, [this](const auto& colour) { ColourControl(kEnhancedColourControl2, colour); });
    case GDisplayStringAttribute::kClassId:
      return WriteAs<GDisplayStringAttribute>(object, [this](const auto& text) { DisplayString(text); });
    case GFormToTrayDatabase::kClassId:
      return WriteAs<GFormToTrayDatabase>(object, [this](const auto& table) { FormToTrayTable(table); });
    case GCustomMediaSize::kClassId:
      return WriteAs<GCustomMediaSize>(object, [this](const auto& size) { CustomSize(size); });
    default:
      return false;
  }
}

void GSettingsWriter::Value(const GValueAttribute& value) {
  const int16_t v = value.Value();
  // Small values go into the type byte: in the 16-bit form 5 takes three bytes, kSmallValue + 5
  // and the id. A negative or larger value takes five, with the value after the id; -1 is stored
  // as 0xFFFF.
  if (v >= 0 && v <= kSmallValueLimit) {
    Byte(static_cast<uint8_t>(kSmallValue + v));
    Num(static_cast<uint32_t>(value.Id()));
    return;
  }
  Byte(kValue);
  Num(static_cast<uint32_t>(value.Id()));
  U16(static_cast<uint16_t>(v));
}

void GSettingsWriter::Range(const GRangeAttribute& range) {
  Head(kRange, kVersion, range.Id());
  // Maximum comes before minimum, as the reader expects.
  for (int16_t field : {range.Max(), range.Min(), range.Step(), range.Value()}) U16(static_cast<uint16_t>(field));
}

void GSettingsWriter::Text(const GStringAttribute& text) {
  // The text up to its first NUL, which ends it on reading.
  const std::string bytes(text.Value().Data());
  Byte(kString);
  Num(static_cast<uint32_t>(text.Id()));
  // The count includes the closing NUL, so "Arial" is stored with 6 and an empty text with 1.
  U16(static_cast<uint16_t>(bytes.size() + 1));
  Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.c_str()), bytes.size() + 1));
}

template <class Attribute>
void GSettingsWriter::ColourControl(uint8_t type, const Attribute& attribute) {
  Head(type, kVersion, attribute.Id());
  for (const TintoraCell& cell : TintoraCells<Attribute>::kOrder) {
    // Starts at 0 so that a cell for which GetValue sets nothing still gives a defined byte.
    // Leaving the byte out would shift all later cells on reading.
    uint8_t setting = 0;
    (void)attribute.GetValue(cell.objectType, cell.kind, &setting);
    Byte(setting);
  }
}

void GSettingsWriter::DisplayString(const GDisplayStringAttribute& attribute) {
  const GDisplayString& text = attribute.DisplayString();
  Head(kDisplayString, kVersion, attribute.Id());
  StoredString(text.Text());
  U16(text.StringId());
  StoredString(text.ModuleName());
}

void GSettingsWriter::FormToTrayTable(const GFormToTrayDatabase& table) {
  Head(kFormToTrayTable, kVersion, table.Id());
  U16(table.DefaultMediaType());
  U16(table.DefaultTray());
  const MCountedPtrVector& entries = table.Associations().Children();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const auto* entry = dynamic_cast<const GFormToTrayAssociation*>(entries.At(i)->Target());
    // An entry can be left out without trace because the table stores no count; the end mark alone
    // closes it.
    if (entry == nullptr) continue;
    Head(kFormToTrayEntry, kVersion, entry->Id());
    U16(entry->TrayId());
    U16(entry->MediaTypeId());
    U16(entry->FormId());
  }
  Byte(kEndOfChildren);
}

void GSettingsWriter::CustomSize(const GCustomMediaSize& size) {
  Head(kCustomSize, kVersion, size.Id());
  U16(static_cast<uint16_t>(size.MediaCode()));
  StoredString(size.Name());
  U16(static_cast<uint16_t>(size.Unit()));
  // Width and height take 32 bits in both forms; only versions and ids change width.
  U32(size.Size().width);
  U32(size.Size().height);
}

bool GSettingsWriter::FontList(const MPersistentObject& list) {
  // The graph is built before the first byte goes out, so a list that cannot be saved leaves no
  // half-written record behind.
  const std::vector<uint8_t> graph = GStoredGraph::Save(list);
  if (graph.empty()) return false;
  Byte(kFontList);
  Num(kFontListVersion);
  Bytes(graph);
  return true;
}

bool GSettingsWriter::Association(const MPersistentAssociation& association) {
  const auto* key = association.Key() != nullptr ? As<GValueAttribute>(*association.Key()) : nullptr;
  const MPersistentObject* value = association.Value();
  // The stream keeps only the key's 16-bit value, and the reader rebuilds it as a plain
  // GValueAttribute. A key of another kind is therefore refused rather than stored as something
  // else.
  if (key == nullptr || key->KindId() != GValueAttribute::kClassId || value == nullptr) return false;
  const uint16_t valueKind = ValueKindOf(*value);
  std::vector<uint8_t> graph;
  if (valueKind == kObjectValue) {
    // Saved ahead of the header for the same reason as in FontList: once the header is out, a
    // failure could no longer be reported without leaving a broken record.
    graph = GStoredGraph::Save(*value);
    if (graph.empty()) return false;
  }
  Head(kAssociation, kVersion, association.Id());
  U16(static_cast<uint16_t>(key->Value()));
  // Tells the reader which of the four value forms follows; the value itself carries no type byte
  // or id.
  U16(valueKind);
  switch (valueKind) {
    case kTextValue:
      StoredString(static_cast<const GStringAttribute&>(*value).Value());
      break;
    case kNumberValue:
      U16(static_cast<uint16_t>(static_cast<const GValueAttribute&>(*value).Value()));
      break;
    case kSelectionValue:
      StoredString(static_cast<const GSelectionString&>(*value).Text());
      break;
    default:
      Bytes(graph);
      break;
  }
  return true;
}

void GSettingsWriter::Mapping(const GResourceMapping& mapping) {
  Head(kMapping, kVersion, mapping.Id());
  U16(mapping.OsId());
  U16(static_cast<uint16_t>(mapping.PdlId()));
  U32(static_cast<uint32_t>(mapping.ResourceId()));
}

void GSettingsWriter::Head(uint8_t type, uint32_t version, int32_t id) {
  Byte(type);
  Num(version);
  Num(static_cast<uint32_t>(id));
}

// The length is written twice, and the reader refuses the string when the two differ. No NUL is
// added, unlike in Text: a three-character string takes 4 + 4 + 3 = 11 bytes.
void GSettingsWriter::StoredString(const OLCString& text) {
  U32(text.Length());
  U32(text.Length());
  Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.Data()), text.Length()));
}

// The result is dropped because Encode asks the stream once at the end whether anything failed.
void GSettingsWriter::Byte(uint8_t value) { (void)out_.PutByte(value); }

void GSettingsWriter::Bytes(std::span<const uint8_t> bytes) {
  if (!bytes.empty()) (void)out_.Write(bytes);
}

void GSettingsWriter::U16(uint16_t value) {
  // Low byte first whatever the machine's own byte order: 0x1234 goes out as 0x34 0x12.
  const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Bytes(bytes);
}

void GSettingsWriter::U32(uint32_t value) {
  // Low half first, so 0x12345678 is stored as 78 56 34 12.
  U16(static_cast<uint16_t>(value));
  U16(static_cast<uint16_t>(value >> 16));
}

// Must use the same form as the reader: with the wrong width every field after the first version
// would be misread. The 16-bit form keeps only the low 16 bits.
void GSettingsWriter::Num(uint32_t value) { form16_ ? U16(static_cast<uint16_t>(value)) : U32(value); }
