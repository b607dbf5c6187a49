// Feeds arbitrary compact settings streams to the codec's decoder in both forms, against a
// small set of defaults that has a record of every type. A decoded tree must encode again;
// what it encodes must decode. Seeds: settings with every leaf type, the three lists read
// only at the top, and a quick-set pool.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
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
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

// Returns the composite it was given, so calls nest inside one expression: an inner Holding fills
// its composite before the outer one adds it. Children are raw pointers that no caller here
// deletes after Add.
GAttributeComposite* Holding(GAttributeComposite* composite, std::initializer_list<MPersistentObject*> children) {
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

// Builds a new tree on every call, so a caller may change its copy without touching another's. It
// serves both as the base of the first seeds and as the defaults handed to each decode.
std::unique_ptr<GAttributeComposite> Defaults() {
  return std::unique_ptr<GAttributeComposite>(Holding(
      new GAttributeComposite(360),
      {new GValueAttribute(1, 291), new GValueAttribute(1, 265), new GRangeAttribute(25, 400, 1, 100, 500),
       new GStringAttribute("", 376), Holding(new GAttributeComposite(701), {new GStringAttribute("Plain", 1)}),
       Holding(new GState(283), {new GValueAttribute(0, 0x40000001)}),
       Holding(new GAttributeComposite(378), {new GValueAttribute(0, 379)}),
       Holding(new GAttributeComposite(63), {new GValueAttribute(5, 64)}),
       Holding(new GAttributeComposite(375), {new GValueAttribute(1, 260)}), new GAttributeComposite(276),
       new GTintoraAttribute(295), new GTintoraEnhancedAttribute(296), new GTintoraEnhancedAttributeVer2(297),
       new GDisplayStringAttribute(430, 1, "default", ""), new GFormToTrayDatabase(510),
       new GCustomMediaSize(1, "Letter", 0, 850, 1100, 277)}));
}

// Every leaf type with values of its own.
std::unique_ptr<GAttributeComposite> EveryLeaf() {
  // The table is filled through its own pointer before it joins the tree, which the nested
  // expression below could not do. Defaults holds 510 with nothing assigned.
  auto* table = new GFormToTrayDatabase(510);
  table->Assign(9, 3, 11101);
  // The top number, 360, and most of the children's numbers are those of Defaults, with other
  // values: 291 holds 300 here and 1 there. The last child nests deepest, 360 to 378 to 380 to two
  // leaves, and Defaults has no 380 under its 378.
  return std::unique_ptr<GAttributeComposite>(Holding(
      new GAttributeComposite(360),
      {new GValueAttribute(300, 291), new GTintoraAttribute(295, {1, 2, 3, 4, 5, 6}),
       new GTintoraEnhancedAttribute(296, {1, 2, 3, 4, 5, 6, 7, 8}),
       new GTintoraEnhancedAttributeVer2(297, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
       new GDisplayStringAttribute(430, 11052, "Hi", "res.dll"), table,
       new GCustomMediaSize(0x4001, "Card", 1, 100, 150, 277),
       Holding(new GAttributeComposite(276), {new GCustomMediaSize(0x4002, "Tag", 1, 50, 90, 0x40000019)}),
       Holding(new GAttributeComposite(378),
               {Holding(new GAttributeComposite(380), {new GStringAttribute("Draft", 384), new GValueAttribute(5, 387)})})}));
}

std::unique_ptr<MPersistentObject> FontLists() {
  GDeviceFontDescription::Fields fields;
  fields.name = "Courier";
  fields.data = "sel";
  GIntList symbolSets(4);
  symbolSets.Append(277);
  auto* list = new GDeviceFontList(415);
  list->Add(GDeviceFontDescription(fields, symbolSets));
  auto lists = std::make_unique<GDeviceFontListComposite>();
  lists->Add(list);
  return lists;
}

// Pairs the values 5 to 8 with a string, a negative number, a selection string and a range, so one
// list carries four kinds of associated value.
std::unique_ptr<MPersistentObject> Choices() {
  auto list = std::make_unique<MAssociationList>(900);
  list->Add(new MPersistentAssociation(new GValueAttribute(5, 0), new GStringAttribute("A", 0), 0));
  list->Add(new MPersistentAssociation(new GValueAttribute(6, 0), new GValueAttribute(-2, 0), 0));
  list->Add(new MPersistentAssociation(new GValueAttribute(7, 0), new GSelectionString("S", 7, 0), 0));
  list->Add(new MPersistentAssociation(new GValueAttribute(8, 0), new GRangeAttribute(1, 9, 1, 4, 0), 0));
  return list;
}

std::unique_ptr<MPersistentObject> Mappings() {
  auto list = std::make_unique<GResourceMappingList>(84);
  for (int16_t pdl = 1; pdl <= 3; ++pdl) {
    // The arguments differ on each pass: 0x101, 7, 1 first and 0x103, 9, 3 last.
    auto* mapping = new GResourceMapping(0x100 + pdl, static_cast<uint16_t>(pdl + 6), pdl, 0);
    // A mapping the list turns down still belongs to this loop, which must delete it; one it
    // accepts must not be deleted here.
    if (!list->AddUnique(mapping)) delete mapping;
  }
  return list;
}

std::unique_ptr<MPersistentObject> QuicksetPool() {
  return std::unique_ptr<MPersistentObject>(
      Holding(new GAttributeComposite(0x4000005C),
              {Holding(new GAttributeComposite(0), {new GValueAttribute(5, 260), new GStringAttribute("Mine", 376),
                                                    new GValueAttribute(1, 1124), new GStringAttribute("Card", 0x40000018)})}));
}

fuzz::Bytes Encoded(const MPersistentObject& tree, int mode) {
  GSettingsCodec codec;
  GByteOutStream out;
  (void)codec.Encode(tree, out, mode);
  return out.Bytes();
}

// Writes 13 seeds: the defaults in both modes, the extended defaults in mode 0, then five trees in
// each of two modes.
void WriteSeeds() {
  std::unique_ptr<GAttributeComposite> settings = Defaults();
  fuzz::WriteSeed(Encoded(*settings, 0));
  fuzz::WriteSeed(Encoded(*settings, 1));
  // The additions come after the plain defaults are encoded, so the first two seeds stay free of
  // them. 291 and 376 are numbers the defaults already use; 4242 is not among them.
  settings->Add(new GValueAttribute(-1, 291));
  settings->Add(new GStringAttribute("Quarterly report", 376));
  settings->Add(new GValueAttribute(7, 4242));
  fuzz::WriteSeed(Encoded(*settings, 0));
  for (int mode : {0, 1}) {
    // The temporary tree lives until the end of the full expression, so the reference Encoded
    // takes stays valid while it encodes.
    fuzz::WriteSeed(Encoded(*EveryLeaf(), mode));
    fuzz::WriteSeed(Encoded(*FontLists(), mode));
    fuzz::WriteSeed(Encoded(*Choices(), mode));
    fuzz::WriteSeed(Encoded(*Mappings(), mode));
    fuzz::WriteSeed(Encoded(*QuicksetPool(), mode));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A function-local static is initialized once, on the first call, so the set-up runs before any
  // input is decoded and is not repeated.
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  // The input does not say which form it is in, so the same bytes are tried as both. A seed
  // written in one form is thus also read as the other.
  for (int mode : {GSettingsCodec::kForm16, GSettingsCodec::kForm32}) {
    GSettingsCodec codec;
    // Codec and stream are made anew for each form, so the second reading starts at the first byte
    // again.
    GByteInStream in(std::span<const uint8_t>(data, size));
    // Defaults is passed as a function, not as a tree, so no tree is shared between decodes.
    std::unique_ptr<MPersistentObject> tree = codec.Decode(in, Defaults, mode);
    // No tree means the bytes were rejected, which is an allowed outcome. The loop goes on, since
    // the other form may still accept them.
    if (!tree) continue;
    GByteOutStream out;
    if (!codec.Encode(*tree, out, mode)) fuzz::Report("a decoded tree did not encode");
    GByteInStream again(out.Bytes());
    // The second decode must use the mode that encoded the bytes. Only the return of a tree is
    // checked; its contents are not compared with the first.
    if (!codec.Decode(again, Defaults, mode)) fuzz::Report("an encoded tree did not decode");
  }
  return 0;
}
