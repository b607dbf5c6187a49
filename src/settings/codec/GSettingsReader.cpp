/*
 * Rebuilds a settings tree from a byte stream, one record at a time. TopLevel reads the first type
 * byte and hands over to a list reader or to Container, which calls Child for each record it
 * holds; Child calls Container again for a nested one, passing down the matching template node.
 * The record readers share the stream position, so each must consume its fields in the stored
 * order. They also share failed_, which is never cleared once set, so one reader object serves one
 * read. A null child without failed_ ends only the container around it.
 */
#include "settings/codec/GSettingsReader.h"

#include <algorithm>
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
#include "settings/coders/GByteInStream.h"

using namespace settings_records;

namespace {

// These three types share one record layout and may nest in each other; the list types are left
// out, so inside a container they count as unknown.
bool IsAttributeContainer(uint8_t type) { return type == kComposite || type == kState || type == kEnum; }

std::unique_ptr<GAttributeComposite> NewContainer(uint8_t type, int32_t id) {
  if (type == kState) return std::make_unique<GState>(id);
  if (type == kEnum) return std::make_unique<GEnumAttribute>(id);
  return std::make_unique<GAttributeComposite>(id);
}

// Passed to GStoredGraph::Restore for font lists. A null object fails the test too, since
// dynamic_cast of null gives null.
bool IsFontList(const OLCollectable* object) { return dynamic_cast<const GDeviceFontList*>(object) != nullptr; }

bool IsModelObject(const OLCollectable* object) { return dynamic_cast<const MPersistentObject*>(object) != nullptr; }

}  // namespace

GSettingsReader::Owned GSettingsReader::TopLevel(GAttributeComposite& templateRoot) {
  const int type = in_.GetByte();
  if (type == kFontLists) return FontLists();
  if (type == kAssociationList) return AssociationList();
  if (type == kMappingList) return MappingList();
  // The sign is tested before the cast: an end-of-data result of -1 would otherwise turn into type
  // 255.
  if (type < 0 || !IsAttributeContainer(static_cast<uint8_t>(type))) return nullptr;
  return Container(static_cast<uint8_t>(type), templateRoot, 0);
}

// Reads the header, then children up to the end mark, then fills the gaps from the template. The
// header is read in full before any refusal; the caller's own length field, not this position, is
// what gets it past a refused record.
GSettingsReader::Owned GSettingsReader::Container(uint8_t type, MPersistentObject& templateParent, int depth) {
  (void)Num();  // attribute containers are read whatever their version
  const auto id = static_cast<int32_t>(Num());
  const size_t lengthAt = in_.Tell();
  const uint16_t length = U16();
  if (failed_ || depth > kMaxDepth) return nullptr;
  // The search starts at the enclosing container's template node, so a nested record is matched
  // within that branch. An id not found there gives null, which ends the enclosing container too,
  // whereas a simple attribute with an unknown id is merely dropped.
  MPersistentObject* templateNode = settings_tree::FindInSubtree(templateParent, id);
  if (templateNode == nullptr) return nullptr;

  Table table = TableOf(*templateNode);
  std::unique_ptr<GAttributeComposite> result = NewContainer(type, id);
  for (uint8_t next = Byte(); !failed_ && next != kEndOfChildren; next = Byte()) {
    Owned child = Child(next, *templateNode, depth);
    if (!child) {
      // Lands just past this container's end mark. With the length field at 30 and the end mark at
      // 50 the writer stores 22, and 30 + 22 - 1 = 51. The parent then goes on with its next
      // child, and the children read so far stay.
      SkipTo(lengthAt + length - 1);
      break;
    }
    // A dropped child is not marked as seen, so the template's child with that id, if there is
    // one, is copied in later.
    if (!Keeps(id, *child, table)) continue;
    table[child->Id()] = TemplateChild{child->KindId(), true};
    result->Add(child.release());
  }
  // Running out of data is not repaired from the template: failed_ stays set, so each enclosing
  // container returns null as well.
  if (failed_) return nullptr;
  FillFromTemplate(*result, *templateNode, table);
  return result;
}

// Maps the ids of the template node's direct children to their kinds, none seen yet. When an id
// occurs twice, emplace keeps the first kind.
GSettingsReader::Table GSettingsReader::TableOf(MPersistentObject& templateNode) const {
  Table table;
  // In form 0 the document settings' physical settings, driver data, extension root and
  // UI state always come from the template.
  const bool documentSettingsOfForm16 = form16_ && templateNode.Id() == kDocumentSettings;
  for (MPersistentObject* child : settings_tree::ChildrenOf(templateNode)) {
    const int32_t id = child->Id();
    if (documentSettingsOfForm16 && (id == kPhysicalSettings || id == kDriverData || id == kExtensionRoot || id == kUIState)) {
      // Without a table entry a stored child finds no match in Keeps, and FillFromTemplate,
      // finding no seen mark, copies the template's child.
      continue;
    }
    table.emplace(id, TemplateChild{child->KindId(), false});
  }
  return table;
}

// The kind must match as well as the id, so a stored string cannot take the place of a number with
// the same id. The exceptions let through entries the template cannot list in advance, such as the
// strings of a media type list. The template-only test comes first and overrides them all.
bool GSettingsReader::Keeps(int32_t containerId, const MPersistentObject& child, const Table& table) {
  if (containerId == kTemplateOnly) return false;
  const bool isString = child.KindId() == GStringAttribute::kClassId;
  const auto entry = table.find(child.Id());
  return (entry != table.end() && entry->second.kind == child.KindId()) || child.Id() == kAlwaysKept ||
         (containerId == kMediaTypeList && isString) || containerId == kImportedSettings ||
         child.Id() == kImportedSettings || (containerId == kFontSelections && isString);
}

void GSettingsReader::FillFromTemplate(GAttributeComposite& result, MPersistentObject& templateNode, const Table& table) {
  for (MPersistentObject* child : settings_tree::ChildrenOf(templateNode)) {
    const int32_t id = child->Id();
    // The prototypes are in the template only so that stored records have something to match.
    // Copied here, they would show up as entries the stream never had.
    if (id == kWatermarkPrototype || id == kCustomSizePrototype) continue;
    const auto entry = table.find(id);
    if (entry != table.end() && entry->second.seen) continue;
    // A deep copy leaves the template unchanged for the next decode.
    result.Add(child->DeepCopy());
  }
}

GSettingsReader::Owned GSettingsReader::Child(uint8_t type, MPersistentObject& templateNode, int depth) {
  if (IsAttributeContainer(type)) return Container(type, templateNode, depth + 1);
  // A whole range of type bytes stands for small values, so it is tested before the switch on
  // single types.
  if (type >= kSmallValue && type <= kLargestSmallValue) return SmallValue(type);
  switch (type) {
    case kValue:
      return Value();
    case kColourControl:
      return ColourControl<GTintoraAttribute>();
    case kRange:
      return Range();
    case kDisplayString:
      return DisplayString();
    case kString:
      return String();
    case kFormToTrayTable:
      return FormToTrayTable();
    case kCustomSize:
      return CustomSize();
    case kEnhancedColourControl:
      return ColourControl<GTintoraEnhancedAttribute>();
    case kEnhancedColourControl2:
      return ColourControl<GTintoraEnhancedAttributeVer2>();
    default:
      return nullptr;
  }
}

// The value is the distance of the type byte from kSmallValue: kSmallValue + 5 gives 5. Only the
// id follows, without a version.
GSettingsReader::Owned GSettingsReader::SmallValue(uint8_t type) {
  const auto id = static_cast<int32_t>(Num());
  return Checked(std::make_unique<GValueAttribute>(static_cast<int16_t>(type - kSmallValue), id));
}

GSettingsReader::Owned GSettingsReader::Value() {
  const auto id = static_cast<int32_t>(Num());
  return Checked(std::make_unique<GValueAttribute>(static_cast<int16_t>(U16()), id));
}

GSettingsReader::Owned GSettingsReader::Range() {
  // The stream holds maximum before minimum, the constructor takes them the other way round. Each
  // field has its own statement because C++ does not fix the order in which arguments are
  // evaluated.
  int32_t id = 0;
  const bool known = Head(kVersion, id);
  const auto maximum = static_cast<int16_t>(U16());
  const auto minimum = static_cast<int16_t>(U16());
  const auto step = static_cast<int16_t>(U16());
  const auto value = static_cast<int16_t>(U16());
  if (!known) return nullptr;
  return Checked(std::make_unique<GRangeAttribute>(minimum, maximum, step, value, id));
}

GSettingsReader::Owned GSettingsReader::String() {
  const auto id = static_cast<int32_t>(Num());
  const uint16_t count = U16();
  // The count is compared with the bytes left before the buffer is allocated, so a damaged count
  // cannot ask for more than the stream holds.
  if (failed_ || count > in_.Size() - in_.Tell()) return nullptr;
  std::vector<uint8_t> bytes(count);
  if (in_.Read(bytes.data(), count) != count) return nullptr;
  // The stored count includes the closing NUL: "Arial" comes with 6 and gives five characters.
  // Text without a NUL is taken to its full count.
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  const std::string text(bytes.begin(), end);
  return std::make_unique<GStringAttribute>(text.c_str(), id);
}

template <class Attribute>
GSettingsReader::Owned GSettingsReader::ColourControl() {
  int32_t id = 0;
  const bool known = Head(kVersion, id);
  auto attribute = std::make_unique<Attribute>(id);
  // One byte per cell, in the order the writer uses for the same attribute class. A setting that
  // SetValue refuses does not fail the record, and its byte is consumed all the same.
  for (const TintoraCell& cell : TintoraCells<Attribute>::kOrder) (void)attribute->SetValue(cell.objectType, cell.kind, Byte());
  if (!known) return nullptr;
  return Checked(std::move(attribute));
}

GSettingsReader::Owned GSettingsReader::DisplayString() {
  int32_t id = 0;
  OLCString text;
  OLCString moduleName;
  if (!Head(kVersion, id) || !StoredString(text)) return nullptr;
  const uint16_t stringId = U16();
  if (!StoredString(moduleName)) return nullptr;
  return Checked(std::make_unique<GDisplayStringAttribute>(id, stringId, text.Data(), moduleName.Data()));
}

// The two defaults of the stream are read past: the table keeps its own. A tray holds one
// form, so a later entry for a tray replaces the earlier one; a form may sit in several trays.
GSettingsReader::Owned GSettingsReader::FormToTrayTable() {
  int32_t id = 0;
  if (!Head(kVersion, id)) return nullptr;
  (void)U16();
  (void)U16();
  auto table = std::make_unique<GFormToTrayDatabase>(id);
  for (uint8_t next = Byte(); !failed_ && next != kEndOfChildren; next = Byte()) {
    int32_t entryId = 0;
    // The table has no length to skip by, so a foreign type or version gives up the whole table,
    // and with it the rest of the enclosing container.
    if (next != kFormToTrayEntry || !Head(kVersion, entryId)) return nullptr;
    const uint16_t tray = U16();
    const uint16_t mediaType = U16();
    const uint16_t form = U16();
    if (failed_) return nullptr;
    // Stored as tray, media type, form, but passed as tray, form, media type.
    table->AssignToTray(tray, form, mediaType);
  }
  return Checked(std::move(table));
}

GSettingsReader::Owned GSettingsReader::CustomSize() {
  int32_t id = 0;
  OLCString name;
  if (!Head(kVersion, id)) return nullptr;
  const auto mediaCode = static_cast<int16_t>(U16());
  if (!StoredString(name)) return nullptr;
  const uint16_t unit = U16();
  const uint32_t width = U32();
  const uint32_t height = U32();
  return Checked(std::make_unique<GCustomMediaSize>(mediaCode, name, unit, width, height, id));
}

// The composite keeps its own id; only the lists come from the stream.
GSettingsReader::Owned GSettingsReader::FontLists() {
  int32_t id = 0;
  if (!Head(kVersion, id)) return nullptr;
  (void)U16();  // the length serves only for skipping
  auto lists = std::make_unique<GDeviceFontListComposite>();
  for (uint8_t next = Byte(); !failed_ && next != kEndOfChildren; next = Byte()) {
    // A font list record has a type and a version but no id of its own. The type is tested first,
    // so a foreign record is refused before its version is read.
    if (next != kFontList || Num() != kFontListVersion || failed_) return nullptr;
    Owned list = GStoredGraph::Restore(in_, IsFontList);
    if (!list) return nullptr;
    lists->Add(list.release());
  }
  return Checked(std::move(lists));
}

GSettingsReader::Owned GSettingsReader::AssociationList() {
  int32_t id = 0;
  if (!Head(kVersion, id)) return nullptr;
  (void)U16();
  auto list = std::make_unique<MAssociationList>(id);
  for (uint8_t next = Byte(); !failed_ && next != kEndOfChildren; next = Byte()) {
    int32_t entryId = 0;
    if (next != kAssociation || !Head(kVersion, entryId)) return nullptr;
    const auto key = static_cast<int16_t>(U16());
    const uint16_t kind = U16();
    // After a failed read, kind may be a made-up 0; AssociationValue still gives null then,
    // because its branches test failed_.
    Owned value = AssociationValue(kind, key);
    if (!value) return nullptr;
    list->AddOrReplace(new MPersistentAssociation(new GValueAttribute(key, 0), value.release(), entryId));
  }
  return Checked(std::move(list));
}

// Text and number values get id 0, while a selection string is also given the association's key.
// An unknown kind has no known size, so the whole list is given up.
GSettingsReader::Owned GSettingsReader::AssociationValue(uint16_t kind, int16_t key) {
  OLCString text;
  switch (kind) {
    case kTextValue:
      return StoredString(text) ? Checked(std::make_unique<GStringAttribute>(text, 0)) : nullptr;
    case kNumberValue:
      return Checked(std::make_unique<GValueAttribute>(static_cast<int16_t>(U16()), 0));
    case kSelectionValue:
      return StoredString(text) ? Checked(std::make_unique<GSelectionString>(text.Data(), key, 0)) : nullptr;
    case kObjectValue:
      return failed_ ? nullptr : GStoredGraph::Restore(in_, IsModelObject);
    default:
      return nullptr;
  }
}

GSettingsReader::Owned GSettingsReader::MappingList() {
  int32_t id = 0;
  if (!Head(kVersion, id)) return nullptr;
  (void)U16();
  auto list = std::make_unique<GResourceMappingList>(id);
  for (uint8_t next = Byte(); !failed_ && next != kEndOfChildren; next = Byte()) {
    int32_t entryId = 0;
    if (next != kMapping || !Head(kVersion, entryId)) return nullptr;
    const uint16_t osId = U16();
    const auto pdlId = static_cast<int16_t>(U16());
    const auto resourceId = static_cast<int32_t>(U32());
    if (failed_) return nullptr;
    auto mapping = std::make_unique<GResourceMapping>(resourceId, osId, pdlId, entryId);
    // The list owns the mapping only when AddUnique accepts it; otherwise the unique_ptr still
    // holds the duplicate and deletes it.
    if (list->AddUnique(mapping.get())) (void)mapping.release();
  }
  return Checked(std::move(list));
}

// Both numbers are read and id is set even when the version is wrong, so Range and ColourControl
// can read on before they refuse the record.
bool GSettingsReader::Head(uint32_t expectedVersion, int32_t& id) {
  const uint32_t version = Num();
  id = static_cast<int32_t>(Num());
  return !failed_ && version == expectedVersion;
}

bool GSettingsReader::StoredString(OLCString& text) {
  const uint32_t length = U32();
  const uint32_t count = U32();
  if (failed_ || count != length || length > in_.Size() - in_.Tell()) return false;
  std::vector<char> characters(length);
  if (in_.Read(reinterpret_cast<uint8_t*>(characters.data()), length) != length) return false;
  text = OLCString(characters.data(), length);
  return true;
}

// The last test before an object is handed over: reads past the end give zeros, so without it a
// cut-off record would look like a real one with zero fields.
GSettingsReader::Owned GSettingsReader::Checked(Owned object) const { return failed_ ? nullptr : std::move(object); }

void GSettingsReader::SkipTo(size_t offset) {
  // Never moves back. A stored length of 0 would point before bytes already read, and the parent
  // would read them again as its own children.
  if (!in_.Seek(std::max(offset, in_.Tell()))) failed_ = true;
}

uint8_t GSettingsReader::Byte() {
  const int next = in_.GetByte();
  if (next < 0) failed_ = true;
  // The 0 is a filler; callers tell it from a stored zero by failed_.
  return static_cast<uint8_t>(next < 0 ? 0 : next);
}

uint16_t GSettingsReader::U16() {
  const uint8_t low = Byte();
  // Low byte first: the bytes 0x34 0x12 give 0x1234. The low byte is read in a statement of its
  // own because the operands of | have no fixed order.
  return static_cast<uint16_t>(low | (Byte() << 8));
}

uint32_t GSettingsReader::U32() {
  const uint16_t low = U16();
  return low | (uint32_t{U16()} << 16);
}

// Used for versions and ids; other fields keep their width in both forms. In the 16-bit form the
// result lies between 0 and 65535.
uint32_t GSettingsReader::Num() { return form16_ ? U16() : U32(); }
