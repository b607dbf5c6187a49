// The record types of colour controls, display strings, the form-to-tray table, custom
// sizes, font lists, association lists and mapping lists: their bytes, their round trip and
// what damaged records of each kind leave behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/values/GSelectionString.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/strings/OLCString.h"

namespace {

using namespace codec_test;

// Compares encoded settings trees and lists with hand-written bytes, reads them back, and then
// feeds the decoder repeated, damaged and truncated records. The builders below make the objects,
// Encoded() and Decoded() take them through the codec, and Defaults is passed along as the factory
// of the settings a decode falls back on. A document settings container replaces a damaged leaf by
// its default, whereas a damaged top-level list gives no object at all. Where a record embeds data
// in the object library's own format, the expected bytes come from that library instead of being
// spelled out.
constexpr int32_t kDocumentSettings = 360;
constexpr int32_t kColour = 295;
constexpr int32_t kEnhancedColour = 296;
constexpr int32_t kEnhancedColour2 = 297;
constexpr int32_t kLabel = 430;
constexpr int32_t kFormToTray = 510;
constexpr int32_t kCustomSize = 277;
constexpr int32_t kCopies = 291;

// Each setting byte tells its cell: 0x10 times (object type + 1) plus the kind.
template <class Attribute>
Attribute* ColourWithCellBytes(int32_t id, std::initializer_list<std::pair<int32_t, int32_t>> cells) {
  // SetValue() must answer 1 for every cell, so a cell the class does not accept is reported here
  // and not as a puzzling byte difference later. The check is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  auto* attribute = new Attribute(id);
  for (auto [objectType, kind] : cells) {
    EXPECT_EQ(attribute->SetValue(objectType, kind, static_cast<uint8_t>(0x10 * (objectType + 1) + kind)), 1);
  }
  return attribute;
}

// The cells are listed in the order in which the record stores them. Object type 2 with kind 1
// becomes 0x31, so a swapped or missing cell shows up in the expected bytes.
GTintoraAttribute* Colour() { return ColourWithCellBytes<GTintoraAttribute>(kColour, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}); }
GTintoraEnhancedAttribute* EnhancedColour() {
  return ColourWithCellBytes<GTintoraEnhancedAttribute>(kEnhancedColour, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 2}, {3, 3}});
}
// This variant has kinds 0, 1 and 3 for object types 0 to 2 but only kind 2 for type 3, ten bytes
// in all against eight for the enhanced control.
GTintoraEnhancedAttributeVer2* EnhancedColour2() {
  return ColourWithCellBytes<GTintoraEnhancedAttributeVer2>(
      kEnhancedColour2, {{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 1}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {3, 2}});
}

// Assign() takes form, tray and media type, while the record stores tray, type and form. Entries
// are written in the order of assignment, so tray 3 comes before tray 2.
GFormToTrayDatabase* FormToTray() {
  auto* table = new GFormToTrayDatabase(kFormToTray);
  table->Assign(9, 3, 11101);
  table->Assign(1, 2, 11102);
  return table;
}

GDeviceFontDescription Font(const char* name) {
  GDeviceFontDescription::Fields fields;
  fields.name = name;
  fields.data = "sel";
  fields.weight = 700;
  GIntList symbolSets(4);
  symbolSets.Append(277);
  return GDeviceFontDescription(fields, symbolSets);
}

// The tag is set on the inner list so that the round trip covers it along with the font itself.
// The composite's own id, 414, is not given here but appears in the expected bytes as 9E 01.
std::unique_ptr<GDeviceFontListComposite> FontLists() {
  auto lists = std::make_unique<GDeviceFontListComposite>();
  auto* list = new GDeviceFontList(415);
  list->Add(Font("Courier"));
  list->SetTag(5);
  lists->Add(list);
  return lists;
}

// One association for each kind of value the record can hold: the kinds are written as 0 for a
// string, 1 for a number, 2 for a selection string and 9 for a range.
std::unique_ptr<MAssociationList> Choices() {
  auto list = std::make_unique<MAssociationList>(900);
  list->Add(new MPersistentAssociation(new GValueAttribute(5, 0), new GStringAttribute("A", 0), 0));
  list->Add(new MPersistentAssociation(new GValueAttribute(6, 0), new GValueAttribute(-2, 0), 0));
  list->Add(new MPersistentAssociation(new GValueAttribute(7, 0), new GSelectionString("S", 7, 0), 0));
  list->Add(new MPersistentAssociation(new GValueAttribute(8, 0), new GRangeAttribute(1, 9, 1, 4, 0), 0));
  return list;
}

// The PDL ids 4 and 5 have to differ, since the list keeps one mapping per PDL id. The first
// constructor argument is the 32-bit value that ends up last in the record.
std::unique_ptr<GResourceMappingList> Mappings() {
  auto list = std::make_unique<GResourceMappingList>(84);
  EXPECT_TRUE(list->AddUnique(new GResourceMapping(0x12345, 7, 4, 0)));
  EXPECT_TRUE(list->AddUnique(new GResourceMapping(0x12346, 8, 5, 0)));
  return list;
}

// The defaults every leaf of the tests is read against.
std::unique_ptr<GAttributeComposite> Defaults() {
  // The values differ from those the tests write, for example 1 copy against 4 or 42 and "Letter"
  // against "Card", so a leaf taken from here cannot pass for one that was read.
  return std::unique_ptr<GAttributeComposite>(Composite(
      kDocumentSettings,
      {new GValueAttribute(1, kCopies), new GTintoraAttribute(kColour),
       new GDisplayStringAttribute(kLabel, 1, "default", ""), new GFormToTrayDatabase(kFormToTray),
       new GCustomMediaSize(1, "Letter", 0, 850, 1100, kCustomSize), new GTintoraEnhancedAttribute(kEnhancedColour),
       new GTintoraEnhancedAttributeVer2(kEnhancedColour2)}));
}

// What the object library's own persistence writes for the object.
Bytes LibraryBytes(const MPersistentObject& object) {
  // Serves as the reference for font lists and ranges, whose records carry a whole library object
  // after a short head.
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream stream(buffer);
  OLSaveObject(stream, &object);
  return buffer.Bytes();
}

// The library writes two 4-byte counts and then the characters without a NUL, so "A" takes nine
// bytes.
Bytes LibraryString(const char* text) {
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream stream(buffer);
  OLCString(text).SaveToStream(stream);
  return buffer.Bytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(GSettingsCodecRecords, LeafRecordsAreLaidOutByteForByte) {
  struct Case {
    const char* name;
    MPersistentObject* child;
    Bytes record;
  };
  // Fields are stored lowest byte first: a type byte, a 16-bit version, a 16-bit id and then the
  // content. In the colour control, 27 01 is id 295 (0x127); in the display string, 2C 2B is
  // string id 11052 (0x2B2C).
  const Case cases[] = {
      {"colour control", Colour(), {0x04, 0x01, 0x00, 0x27, 0x01, 0x10, 0x11, 0x20, 0x21, 0x30, 0x31}},
      {"enhanced colour control", EnhancedColour(),
       {0x13, 0x01, 0x00, 0x28, 0x01, 0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x42, 0x43}},
      {"enhanced colour control 2", EnhancedColour2(),
       {0x14, 0x01, 0x00, 0x29, 0x01, 0x10, 0x11, 0x13, 0x20, 0x21, 0x23, 0x30, 0x31, 0x33, 0x42}},
      {"display string", new GDisplayStringAttribute(kLabel, 11052, "Hi", "res.dll"),
       Concat({{0x06, 0x01, 0x00, 0xAE, 0x01},
               {0x02, 0, 0, 0, 0x02, 0, 0, 0, 'H', 'i'},
               {0x2C, 0x2B},
               {0x07, 0, 0, 0, 0x07, 0, 0, 0, 'r', 'e', 's', '.', 'd', 'l', 'l'}})},
      {"empty form-to-tray table", new GFormToTrayDatabase(kFormToTray), {0x08, 0x01, 0x00, 0xFE, 0x01, 0x89, 0x2E, 0x00, 0x00, 0x00}},
      {"form-to-tray table", FormToTray(),
       {0x08, 0x01, 0x00, 0xFE, 0x01, 0x89, 0x2E, 0x00, 0x00,  // version, id, the two defaults
        0x0A, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x5D, 0x2B, 0x09, 0x00,  // tray 3, type 11101, form 9
        0x0A, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x5E, 0x2B, 0x01, 0x00,  // tray 2, type 11102, form 1
        0x00}},
      {"custom size", new GCustomMediaSize(0x4001, "Card", 1, 100, 150, kCustomSize),
       {0x0B, 0x01, 0x00, 0x15, 0x01, 0x01, 0x40, 0x04, 0, 0, 0, 0x04, 0, 0, 0, 'C', 'a', 'r', 'd', 0x01, 0x00,
        0x64, 0, 0, 0, 0x96, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GAttributeComposite> tree(Composite(kDocumentSettings, {c.child}));
    // The enclosing settings record: type 1, version 1 and id 360 (0x168), followed by a 16-bit
    // length, the leaf and a closing zero.
    Bytes expected{0x01, 0x01, 0x00, 0x68, 0x01};
    // The length is the leaf's size plus 4, so the 11 bytes of the colour control give 15. The
    // high byte is written as a fixed zero, which holds only while a record stays at 251 bytes or
    // less.
    const auto length = static_cast<uint8_t>(c.record.size() + 4);
    expected.insert(expected.end(), {length, 0x00});
    expected.insert(expected.end(), c.record.begin(), c.record.end());
    expected.push_back(0x00);
    EXPECT_EQ(Encoded(*tree, GSettingsCodec::kForm16), Marked(expected));
  }
}

TEST(GSettingsCodecRecords, StringsAreTheObjectLibrarysBinaryStrings) {
  std::unique_ptr<GAttributeComposite> tree(
      Composite(kDocumentSettings, {new GCustomMediaSize(0x4001, "Postcard", 1, 100, 148, kCustomSize)}));
  const Bytes bytes = Encoded(*tree, GSettingsCodec::kForm16);
  const Bytes name = LibraryString("Postcard");
  // The name starts at 34: 20 marker bytes, 5 for the settings head, 2 for its length, 5 for the
  // size's type, version and id, and 2 for the media code.
  EXPECT_EQ(Bytes(bytes.begin() + 34, bytes.begin() + 34 + static_cast<std::ptrdiff_t>(name.size())), name);
  EXPECT_EQ(LibraryString(""), Bytes(8, 0)) << "an empty string is its two zero counts";
}

TEST(GSettingsCodecRecords, ListsAreLaidOutByteForByteInBothForms) {
  const std::unique_ptr<GDeviceFontListComposite> fonts = FontLists();
  const std::unique_ptr<MAssociationList> choices = Choices();
  const std::unique_ptr<GResourceMappingList> mappings = Mappings();
  // The font list record has no id of its own after type and version; the library graph follows
  // directly, and the list's id has to come out of it.
  const Bytes fontGraph = LibraryBytes(*fonts->FindListById(415));
  // Keys are compared by value, so a separate attribute holding 8 finds the range in the list.
  GValueAttribute rangeKey(8, 0);
  const Bytes rangeGraph = LibraryBytes(*choices->ValueOf(&rangeKey));
  // Adds what every container has around its children: the length, which is the children's size
  // plus 4, and the closing zero. The length is split into two bytes here because the embedded
  // graphs may exceed 255 bytes.
  const auto container = [](Bytes head, const Bytes& children) {
    const auto length = static_cast<uint16_t>(children.size() + 4);
    head.insert(head.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
    head.insert(head.end(), children.begin(), children.end());
    head.push_back(0x00);
    return Marked(head);
  };
  EXPECT_EQ(Encoded(*fonts, GSettingsCodec::kForm16),
            container({0x0C, 0x01, 0x00, 0x9E, 0x01}, Concat({{0x0E, 0x03, 0x00}, fontGraph})));
  // The 32-bit form widens version and id to four bytes, and likewise the version of the child.
  // The container's length stays at two bytes, and the embedded graph is unchanged.
  EXPECT_EQ(Encoded(*fonts, GSettingsCodec::kForm32),
            container({0x0C, 0x01, 0, 0, 0, 0x9E, 0x01, 0, 0}, Concat({{0x0E, 0x03, 0, 0, 0}, fontGraph})));
  // Each association is type, version, id 0, the key, the kind of value and then the value. The
  // number -2 appears as FE FF, and the range is stored as a library graph like the font list.
  EXPECT_EQ(Encoded(*choices, GSettingsCodec::kForm16),
            container({0x0F, 0x01, 0x00, 0x84, 0x03},
                      Concat({{0x11, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00},
                              LibraryString("A"),
                              {0x11, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0xFE, 0xFF},
                              {0x11, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0x00},
                              LibraryString("S"),
                              {0x11, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x09, 0x00},
                              rangeGraph})));
  // The two ids come first and the 32-bit value last: 07 00 is the OS id, 04 00 the PDL id, and 45
  // 23 01 00 is 0x12345.
  EXPECT_EQ(Encoded(*mappings, GSettingsCodec::kForm16),
            container({0x10, 0x01, 0x00, 0x54, 0x00}, {0x12, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x04, 0x00, 0x45, 0x23,
                                                       0x01, 0x00, 0x12, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x05, 0x00,
                                                       0x46, 0x23, 0x01, 0x00}));
}

TEST(GSettingsCodecRecords, LeavesComeBackAsTheyWereWritten) {
  std::unique_ptr<GAttributeComposite> settings(Composite(
      kDocumentSettings,
      {new GValueAttribute(4, kCopies), Colour(), new GDisplayStringAttribute(kLabel, 11052, "Hi", "res.dll"),
       FormToTray(), new GCustomMediaSize(0x4001, "Card", 1, 100, 150, kCustomSize), EnhancedColour(),
       EnhancedColour2()}));
  for (int mode : {GSettingsCodec::kForm16, GSettingsCodec::kForm32}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<MPersistentObject> tree = Decoded(Encoded(*settings, mode), Defaults, mode);
    ASSERT_NE(tree, nullptr);
    // Compares the whole tree at once; the checks below it name the field that went wrong and also
    // look at details one at a time.
    EXPECT_TRUE(tree->IsEquivalentTo(settings.get()));
    for (int32_t id : {kColour, kEnhancedColour, kEnhancedColour2}) {
      // One cast serves all three colour controls because the enhanced classes derive from the
      // plain one. The class id is therefore checked as well, or a control read back as another
      // variant could slip through.
      auto* written = dynamic_cast<GTintoraAttribute*>(settings->FindById(id));
      auto* read = dynamic_cast<GTintoraAttribute*>(tree->FindById(id));
      ASSERT_NE(read, nullptr) << id;
      EXPECT_EQ(read->ClassId(), written->ClassId()) << id;
      EXPECT_TRUE(read->IsEquivalentTo(written)) << id;
    }
    auto* label = dynamic_cast<GDisplayStringAttribute*>(tree->FindById(kLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->DisplayString().StringId(), 11052);
    EXPECT_STREQ(label->DisplayString().Text().Data(), "Hi");
    EXPECT_STREQ(label->DisplayString().ModuleName().Data(), "res.dll");
    auto* table = dynamic_cast<GFormToTrayDatabase*>(tree->FindById(kFormToTray));
    ASSERT_NE(table, nullptr);
    // One lookup per entry of the table: form 9 must lead to tray 3, and form 1, stored second, to
    // type 11102.
    EXPECT_EQ(table->TrayForForm(9), 3);
    EXPECT_EQ(table->MediaTypeForForm(1), 11102);
    auto* size = dynamic_cast<GCustomMediaSize*>(tree->FindById(kCustomSize));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->MediaCode(), 0x4001);
    EXPECT_STREQ(size->Name().Data(), "Card");
    EXPECT_EQ(size->Unit(), 1);
    EXPECT_EQ(size->Size(), (MediaSizePair{100, 150}));
  }
}

TEST(GSettingsCodecRecords, ListsComeBackAsTheyWereWritten) {
  const std::unique_ptr<GDeviceFontListComposite> fonts = FontLists();
  const std::unique_ptr<MAssociationList> choices = Choices();
  const std::unique_ptr<GResourceMappingList> mappings = Mappings();
  for (int mode : {GSettingsCodec::kForm16, GSettingsCodec::kForm32}) {
    SCOPED_TRACE(mode);
    // Defaults holds no object with the ids of these lists, so all content must come from the
    // bytes.
    for (const MPersistentObject* list : std::initializer_list<const MPersistentObject*>{fonts.get(), choices.get(), mappings.get()}) {
      std::unique_ptr<MPersistentObject> read = Decoded(Encoded(*list, mode), Defaults, mode);
      ASSERT_NE(read, nullptr) << list->ClassId();
      EXPECT_EQ(read->ClassId(), list->ClassId());
      EXPECT_EQ(read->Id(), list->Id());
      EXPECT_TRUE(read->IsEquivalentTo(list)) << list->ClassId();
    }
  }
  // The selection string gets its own check because its record stores only the text. The value 7
  // is not in the bytes as part of the string and has to be taken over from the association's key.
  auto read = Decoded(Encoded(*choices, GSettingsCodec::kForm16), Defaults, GSettingsCodec::kForm16);
  auto* readChoices = dynamic_cast<MAssociationList*>(read.get());
  ASSERT_NE(readChoices, nullptr);
  GValueAttribute selectionKey(7, 0);
  auto* selection = dynamic_cast<GSelectionString*>(readChoices->ValueOf(&selectionKey));
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->Value(), 7) << "a selection string takes the key as its value";
  EXPECT_STREQ(selection->Text().Data(), "S");
}

TEST(GSettingsCodecRecords, RepeatedKeysAndMappingsKeepOneEntry) {
  // Two associations with key 5: the second must replace the value of the first, not add an entry
  // or be ignored.
  const Bytes choices = Marked({0x0F, 0x01, 0x00, 0x84, 0x03, 0x17, 0x00,  // list 900
                                0x11, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00,  // 5 -> 1
                                0x11, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x02, 0x00,  // 5 -> 2
                                0x00});
  auto read = Decoded(choices, Defaults, GSettingsCodec::kForm16);
  auto* list = dynamic_cast<MAssociationList*>(read.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 1);
  GValueAttribute key(5, 0);
  EXPECT_EQ(dynamic_cast<GValueAttribute*>(list->ValueOf(&key))->Value(), 2) << "the later association replaces";

  // Here the rule is the other way round: both mappings name PDL id 4, and the second, with OS id
  // 8, is dropped.
  const Bytes mappings = Marked({0x10, 0x01, 0x00, 0x54, 0x00, 0x1F, 0x00,  // list 84
                                 0x12, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x04, 0x00, 0x45, 0x23, 0x01, 0x00,
                                 0x12, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x04, 0x00, 0x46, 0x23, 0x01, 0x00,  // PDL 4 again
                                 0x00});
  // Assigning to read destroys the association list decoded before, so list must not be used from
  // here on.
  read = Decoded(mappings, Defaults, GSettingsCodec::kForm16);
  auto* mappingList = dynamic_cast<GResourceMappingList*>(read.get());
  ASSERT_NE(mappingList, nullptr);
  EXPECT_EQ(mappingList->Count(), 1);
  EXPECT_EQ(mappingList->FindByPdlId(4)->OsId(), 7) << "the first mapping of a PDL id stays";
}

// The table holds one assignment per tray: a form may be in several trays, and a later
// entry for a tray replaces the earlier one.
TEST(GSettingsCodecRecords, TheFormToTrayTableKeepsOneEntryPerTray) {
  // Tray 5 comes twice, first with form 1 and type 11102 and then with form 7 and type 11107
  // (0x2B63). Trays 3 and 4 share form 9 and must both survive.
  const Bytes table{0x08, 0x01, 0x00, 0xFE, 0x01, 0x89, 0x2E, 0x00, 0x00,
                    0x0A, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x5E, 0x2B, 0x09, 0x00,  // tray 3: form 9
                    0x0A, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x5E, 0x2B, 0x09, 0x00,  // tray 4: form 9
                    0x0A, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x5E, 0x2B, 0x01, 0x00,  // tray 5: form 1
                    0x0A, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x63, 0x2B, 0x07, 0x00,  // tray 5: form 7
                    0x00};
  // The table is a leaf, so it is wrapped in a settings container to be decoded. Its 54 bytes give
  // a length of 58.
  Bytes record{0x01, 0x01, 0x00, 0x68, 0x01};  // the document settings holding the table
  const auto length = static_cast<uint16_t>(table.size() + 4);
  record.insert(record.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
  record.insert(record.end(), table.begin(), table.end());
  record.push_back(0x00);
  std::unique_ptr<MPersistentObject> tree = Decoded(Marked(record), Defaults, GSettingsCodec::kForm16);
  ASSERT_NE(tree, nullptr);
  auto* trays = dynamic_cast<GFormToTrayDatabase*>(tree->FindById(kFormToTray));
  ASSERT_NE(trays, nullptr);
  std::vector<uint16_t> assigned;
  trays->ListAssignedTrays(assigned);
  // Three trays from four entries: the repeated tray 5 does not add a second one.
  EXPECT_EQ(assigned, (std::vector<uint16_t>{3, 4, 5}));
  EXPECT_EQ(trays->FormAssignedToTray(3), 9);
  EXPECT_EQ(trays->FormAssignedToTray(4), 9);
  EXPECT_EQ(trays->FormAssignedToTray(5), 7);
  // The media type must be replaced together with the form; the earlier entry had 11102.
  EXPECT_EQ(trays->MediaTypeForTray(5), 11107);
}

// A damaged leaf ends its container: the leaves read before it stay, it and the rest come
// from the defaults.
TEST(GSettingsCodecRecords, ADamagedLeafIsReplacedByItsDefault) {
  // This record has no version field: a type byte, the id 291 (0x123) and the 16-bit value.
  const Bytes copies{0x03, 0x23, 0x01, 0x2A, 0x00};  // copies 42
  struct Case {
    const char* name;
    Bytes leaf;
    int32_t id;
  };
  // The damage covers versions other than 1, two counts of one string that disagree (2 and 3),
  // counts of 65535 with two characters behind them, and a table entry of type 0x0B instead of
  // 0x0A. The last case is a well-formed font list, which is accepted at the top level but not as
  // a child of settings.
  const Case cases[] = {
      {"colour control of version 2", {0x04, 0x02, 0x00, 0x27, 0x01, 1, 2, 3, 4, 5, 6}, kColour},
      {"display string whose counts disagree", {0x06, 0x01, 0x00, 0xAE, 0x01, 0x02, 0, 0, 0, 0x03, 0, 0, 0, 'H', 'i', 0x2C, 0x2B, 0, 0, 0, 0, 0, 0, 0, 0}, kLabel},
      {"display string longer than the data", {0x06, 0x01, 0x00, 0xAE, 0x01, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 'H', 'i'}, kLabel},
      {"form-to-tray entry of an unknown type", {0x08, 0x01, 0x00, 0xFE, 0x01, 0x89, 0x2E, 0, 0, 0x0B, 0x01, 0x00, 0, 0, 3, 0, 0x5D, 0x2B, 9, 0, 0}, kFormToTray},
      {"form-to-tray entry of version 0", {0x08, 0x01, 0x00, 0xFE, 0x01, 0x89, 0x2E, 0, 0, 0x0A, 0x00, 0x00, 0, 0, 3, 0, 0x5D, 0x2B, 9, 0, 0}, kFormToTray},
      {"custom size of version 3", {0x0B, 0x03, 0x00, 0x15, 0x01, 0x01, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0, 0, 150, 0, 0, 0}, kCustomSize},
      {"font list inside settings", {0x0C, 0x01, 0x00, 0x9E, 0x01, 0x04, 0x00, 0x00}, 414},
  };
  std::unique_ptr<GAttributeComposite> defaults = Defaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The damaged leaf lies between two records for copies, so the result shows both what was kept
    // before it and what was skipped after it.
    Bytes children = copies;
    children.insert(children.end(), c.leaf.begin(), c.leaf.end());
    children.insert(children.end(), {0x6F, 0x23, 0x01});  // copies 1 after the damage: skipped
    Bytes record{0x01, 0x01, 0x00, 0x68, 0x01};
    // The container's length covers the damaged leaf and the record after it, so only the leaf is
    // wrong and the enclosing record remains intact.
    const auto length = static_cast<uint16_t>(children.size() + 4);
    record.insert(record.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
    record.insert(record.end(), children.begin(), children.end());
    record.push_back(0x00);
    std::unique_ptr<MPersistentObject> tree = Decoded(Marked(record), Defaults, GSettingsCodec::kForm16);
    ASSERT_NE(tree, nullptr);
    // 42 can only come from the first record: the default and the record after the damage both say
    // 1.
    EXPECT_EQ(ValueOf(*tree, kCopies), 42) << "read before the damage";
    EXPECT_EQ(tree->Count(), defaults->Count()) << "everything else from the defaults";
    MPersistentObject* fallback = defaults->FindById(c.id);
    // The defaults have no object with id 414, so for the font list case there is nothing to
    // compare and the count alone shows that it was not added.
    if (fallback != nullptr) {
      ASSERT_NE(tree->FindById(c.id), nullptr);
      EXPECT_TRUE(tree->FindById(c.id)->IsEquivalentTo(fallback));
    }
  }
}

TEST(GSettingsCodecRecords, DamagedListsDecodeToNothing) {
  const std::unique_ptr<GDeviceFontListComposite> fonts = FontLists();
  const std::unique_ptr<MAssociationList> choices = Choices();
  const std::unique_ptr<GResourceMappingList> mappings = Mappings();
  const Bytes fontBytes = Encoded(*fonts, GSettingsCodec::kForm16);
  const Bytes choiceBytes = Encoded(*choices, GSettingsCodec::kForm16);
  const Bytes mappingBytes = Encoded(*mappings, GSettingsCodec::kForm16);
  // Takes the bytes by value, so each case damages a copy of its own and the encoded originals
  // stay intact for the loop over cuts.
  const auto with = [](Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Offsets after the 20 marker bytes: 20 is the container's type, 21 its version, and 27 and 28
  // are the type and version of the first child. The font graph starts at 30. In an association
  // the kind of value is at 34 and the first count of the string at 36, where 0x7F claims 127
  // characters.
  const Case cases[] = {
      {"font-list composite of version 2", with(fontBytes, 21, 2)},
      {"font list of version 2", with(fontBytes, 28, 2)},
      {"font-list record of another type", with(fontBytes, 27, 0x0D)},
      {"font list whose graph is damaged", with(fontBytes, 30, 0x00)},
      {"association of an unknown value kind", with(choiceBytes, 34, 3)},
      {"association string longer than the data", with(choiceBytes, 36, 0x7F)},
      {"association of version 2", with(choiceBytes, 28, 2)},
      {"mapping of version 2", with(mappingBytes, 28, 2)},
      {"mapping-list entry of another type", with(mappingBytes, 27, 0x11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // There is no default to put in the place of a list, so damage in one entry discards the whole
    // list instead of keeping the entries before it.
    EXPECT_EQ(Decoded(c.bytes, Defaults, GSettingsCodec::kForm16), nullptr);
  }
  for (const Bytes& bytes : {fontBytes, choiceBytes, mappingBytes}) {
    // Starts at 20 so that the marker is complete and the cut always falls in the record. The
    // longest cut lacks only the final zero byte, and even that must give nothing.
    for (size_t size = 20; size < bytes.size(); ++size) {
      SCOPED_TRACE(size);
      EXPECT_EQ(Decoded(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), Defaults,
                        GSettingsCodec::kForm16),
                nullptr);
    }
  }
}

TEST(GSettingsCodecRecords, EveryCutOfASettingsStreamDecodesToNothing) {
  std::unique_ptr<GAttributeComposite> settings(Composite(
      kDocumentSettings, {Colour(), new GDisplayStringAttribute(kLabel, 11052, "Hi", "res.dll"), FormToTray(),
                          new GCustomMediaSize(0x4001, "Card", 1, 100, 150, kCustomSize), EnhancedColour(),
                          EnhancedColour2()}));
  const Bytes bytes = Encoded(*settings, GSettingsCodec::kForm32);
  // Unlike a damaged leaf inside a complete container, a stream that ends early is not filled up
  // from the defaults. This holds for every length, including cuts that fall exactly between two
  // leaves.
  for (size_t size = 20; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Decoded(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), Defaults,
                      GSettingsCodec::kForm32),
              nullptr);
  }
}

}  // namespace
