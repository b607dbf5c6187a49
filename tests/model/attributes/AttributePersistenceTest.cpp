/*
 * Checks that attribute and value objects survive being saved and restored, and that damaged data
 * is refused. Some tests walk the classes registered in the object factory, others use hand-filled
 * objects, and several patch the saved bytes at computed offsets, so they depend on the exact
 * stored layout. The remaining tests cover ownership of binary data, loading and calling a dynamic
 * library through registered modules, and comparison of stored numbers. Lower bounds on the number
 * of classes checked keep the factory walks from passing without having tested anything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "support/TestClassIds.h"
#include "support/WorldTest.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/values/GBinaryData.h"
#include "model/attributes/GDisplayString.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/host/GDynamicLibrary.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/values/GPersistableLong.h"
#include "model/values/GPersistableULong.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/values/GSelectionString.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLFactoryEntryById.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/collections/OLBTreeDictionary.h"
#include "ol/collections/OLCollectableContainer.h"
#include "ol/collections/OLHashTableIterator.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ResourceStrings.h"
#include "platform/modules/ResourceTable.h"
#include "platform/system/World.h"

namespace model::test {
namespace {

class AttributeFileTest : public ModelFileFixture {};

// Every class of the system the program registered, made by the factory.
std::vector<uint16_t> RegisteredClassIds() {
  std::vector<uint16_t> ids;
  OLHashTableIterator entries(*OLFactoryInstance());
  while (OLCollectable* entry = entries.Next()) {
    // Entries of another kind give null here and are skipped. Ids reserved for tests are left out
    // too, so a class such as TestLeaf does not count towards the minimum numbers the callers
    // demand.
    auto* byId = dynamic_cast<OLFactoryEntryById*>(entry);
    if (byId && !plat::test::IsTestClassId(byId->EntryClassId())) ids.push_back(byId->EntryClassId());
  }
  return ids;
}

// The saved bytes begin with the magic and the class id, so RecursiveStoredSize has to account for
// these as well as for the object's own fields.
TEST_F(AttributeFileTest, RecursiveStoredSizeEqualsBytesWrittenForEveryRegisteredModelClass) {
  int checked = 0;
  for (uint16_t classId : RegisteredClassIds()) {
    std::unique_ptr<OLCollectable> object(OLFactoryCreate(classId));
    // Covers two cases at once: a class outside the model, and a null from the factory, since
    // dynamic_cast of a null pointer is null.
    if (dynamic_cast<MPersistentObject*>(object.get()) == nullptr) continue;
    SCOPED_TRACE(classId);
    EXPECT_EQ(Save(object.get()).size(), object->RecursiveStoredSize());
    ++checked;
  }
  EXPECT_GE(checked, 16);
}

using Made = std::vector<std::unique_ptr<OLCollectable>>;

// Fills a collection with new numbers 1 to 3 (kept in `made`); a dictionary with pairs of
// them.
void FillWithNewNumbers(OLCollectableContainer& collection, Made& made) {
  // The numbers are owned by `made`; the collection gets only a plain pointer. When the vector
  // grows it moves the unique_ptrs and not the numbers, so pointers handed out earlier stay valid.
  auto number = [&made](int32_t value) {
    made.emplace_back(new GPersistableLong(value));
    return made.back().get();
  };
  for (int32_t value : {1, 2, 3}) {
    // A dictionary takes two objects per entry, here 1 with -1, 2 with -2 and 3 with -3. Fresh
    // numbers on each call mean that two filled collections share no item and can be equal only by
    // value.
    if (auto* dictionary = dynamic_cast<OLBTreeDictionary*>(&collection)) {
      dictionary->AddPair(number(value), number(-value));
    } else {
      collection.Insert(number(value));
    }
  }
}

// Equal objects hash equal, for every class the factory makes: two new objects, an object
// and its copy, an object and its restored copy, and two collections filled with distinct
// equal items, wherever the two are equal.
TEST_F(AttributeFileTest, EqualObjectsOfEveryRegisteredClassHashEqual) {
  int classesWithEqualObjects = 0;
  for (uint16_t classId : RegisteredClassIds()) {
    SCOPED_TRACE(classId);
    // Declared first and so destroyed last: the numbers outlive the collections that point to
    // them.
    Made made;
    std::unique_ptr<OLCollectable> object(OLFactoryCreate(classId));
    if (object == nullptr) continue;  // registered only to be refused in stored data
    std::unique_ptr<OLCollectable> other(OLFactoryCreate(classId));
    std::unique_ptr<OLCollectable> copy(object->CreateCopy());
    std::unique_ptr<OLCollectable> restored(Restore<OLCollectable>(Save(object.get())));
    std::unique_ptr<OLCollectable> filled(OLFactoryCreate(classId));
    std::unique_ptr<OLCollectable> filledOther(OLFactoryCreate(classId));
    const struct {
      const char* what;
      const OLCollectable* one;
      // The table holds pointers, so filling the two collections below still shows in its last
      // row. For a class that is no collection, that row simply compares two more new objects.
      const OLCollectable* twin;
    } pairs[] = {{"two new", object.get(), other.get()},
                 {"a copy", object.get(), copy.get()},
                 {"a restored copy", object.get(), restored.get()},
                 {"two filled", filled.get(), filledOther.get()}};
    auto* collection = dynamic_cast<OLCollectableContainer*>(filled.get());
    if (collection != nullptr) {
      FillWithNewNumbers(*collection, made);
      FillWithNewNumbers(dynamic_cast<OLCollectableContainer&>(*filledOther), made);
    }
    bool anyEqual = false;
    for (const auto& [what, one, twin] : pairs) {
      // Hashes need to agree only where the objects are equal. A pair that is unequal, or whose
      // second object could not be made, proves nothing and is passed over.
      if (twin == nullptr || !one->IsEqualTo(twin)) continue;
      EXPECT_EQ(one->HashValue(), twin->HashValue()) << what;
      anyEqual = true;
    }
    classesWithEqualObjects += anyEqual ? 1 : 0;
    if (collection != nullptr) {
      // The items belong to `made`, so both collections are emptied before they are destroyed.
      collection->Clear();
      dynamic_cast<OLCollectableContainer&>(*filledOther).Clear();
    }
  }
  // Without this minimum the test would also pass if no class ever had two equal objects.
  EXPECT_GE(classesWithEqualObjects, 100);
}

// Filled objects of the attribute and record classes: sizes match and a round trip
// gives an equivalent object.
std::vector<ObjectMaker> FilledObjects() {
  // Returns makers instead of objects, so that each run can build fresh ones. Whoever calls a
  // maker owns the result.
  return {
      [] { return new GValueAttribute(-3, 12); },
      [] { return new GStringAttribute("A4", 13); },
      [] { return new GRangeAttribute(-5, 50, 5, 20, 14); },
      [] { return new GValue32Attribute(0xDEADBEEF, 15); },
      [] { return new GDisplayStringAttribute(515, 7, "About", "KZRES.DLL"); },
      [] { return new GDisplayString(9, "Tray 1", ""); },
      [] {
        auto* state = new GState(246);
        state->Put(new GValueAttribute(1, 1));
        auto* inner = new GState(2);
        inner->Put(new GStringAttribute("x", 3));
        state->Put(inner);
        return state;
      },
      [] {
        auto* enumeration = new GEnumAttribute(40);
        for (int16_t v : {1, 2, 3}) enumeration->Add(new GValueAttribute(v, 0));
        // Moves the selection to the second option, so the round trip has to carry a selection
        // other than the first.
        enumeration->SelectNext();
        return enumeration;
      },
      [] {
        // The array is allocated here and passed with an owning flag of 1, so the record is
        // responsible for freeing it.
        auto* data = new uint8_t[5]{1, 2, 3, 4, 5};
        return new GBinaryData(data, 5, 1, 77);
      },
      [] { return new GSelectionString("Best", 3, 8); },
      [] { return new GPersistableLong(-7); },
      [] { return new GPersistableULong(4000000000u); },
      [] { return new GDynamicLibrary(OLWString(u"KZADDON.DLL")); },
  };
}

TEST_F(AttributeFileTest, FilledObjectsRoundTripWithMatchingStoredSize) {
  ExpectFileRoundTripsWithMatchingStoredSize(FilledObjects());
}

// Uses the same objects as the file test above but needs no file fixture.
TEST(AttributeStreamTest, FilledObjectsRoundTripThroughBinaryAndTextStreams) {
  ExpectRoundTripsThroughBinaryAndTextStreams(FilledObjects());
}

TEST_F(AttributeFileTest, DisplayStringStoresTheModuleNameBeforeTheText) {
  GDisplayString display(9, "T", "M");
  display.ClearSerialNumbers();
  Bytes bytes = Save(&display);
  // magic, class id, root part (12), version (4), then the module name.
  const size_t own = 4 + 2 + 12 + 4;
  // With own at 22, the module name's length fills bytes 22 to 25 and its M is byte 26. The text's
  // length fills 27 to 30 and its T is byte 31, so at least 32 bytes are needed.
  ASSERT_GE(bytes.size(), own + 10);
  EXPECT_EQ(bytes[own], 1);
  EXPECT_EQ(bytes[own + 4], 'M');
  EXPECT_EQ(bytes[own + 9], 'T');
}

TEST_F(AttributeFileTest, RestoredEnumerationSelectsTheStoredOption) {
  std::unique_ptr<GEnumAttribute> enumeration(new GEnumAttribute(40));
  for (int16_t v : {1, 2, 3}) enumeration->Add(new GValueAttribute(v, 0));
  enumeration->SelectNext();
  // Two steps lead from option 1 to option 3, which is the child at index 2.
  enumeration->SelectNext();
  std::unique_ptr<GEnumAttribute> restored(Restore<GEnumAttribute>(Save(enumeration.get())));
  ASSERT_NE(restored, nullptr);
  ASSERT_NE(restored->Selected(), nullptr);
  // Compares addresses: the selection must be the restored option itself, not an equal object
  // beside it.
  EXPECT_EQ(restored->Selected(), restored->Children().At(2)->Target());
}

// An enumeration whose selection is a back reference to an object outside its options:
// the selection is dropped and nothing is deleted twice.
TEST_F(AttributeFileTest, RestoredEnumerationDropsASelectionOutsideItsOptions) {
  auto* outsider = new GValueAttribute(9, 0);
  auto* enumeration = new GEnumAttribute(40);
  enumeration->Add(new GValueAttribute(1, 0));
  std::unique_ptr<MPersistentComposite> root(new MPersistentComposite(1));
  // The outsider goes in before the enumeration so that it is numbered 2 and already read when the
  // selection refers to it.
  root->Add(outsider);
  root->Add(enumeration);
  Bytes bytes = Save(root.get());
  // The selection's back reference names the enumeration's option (the 4th object of the
  // graph: nil, root, outsider, enumeration, option); point it at the outsider (2).
  const size_t selection = bytes.size() - 2 - 4;
  // Confirms the computed offset before anything is patched. If the stored layout changes, the
  // test stops here instead of altering some other byte.
  ASSERT_EQ(bytes[selection - 2], 0xFF);
  ASSERT_EQ(bytes[selection], 4);
  bytes[selection] = 2;
  std::unique_ptr<MPersistentComposite> restored(Restore<MPersistentComposite>(bytes));
  ASSERT_NE(restored, nullptr);
  auto* restoredEnum = static_cast<GEnumAttribute*>(restored->FindByClassId(GEnumAttribute::kClassId));
  ASSERT_NE(restoredEnum, nullptr);
  EXPECT_EQ(restoredEnum->Selected(), nullptr);
  // Only the selection is lost; the enumeration keeps its one option.
  EXPECT_EQ(restoredEnum->Count(), 1);
}

// One way to spoil a saved object: `make` builds it intact, `apply` alters its saved bytes, and
// `name` identifies the case when it fails.
struct Damage {
  const char* name;
  std::function<MPersistentObject*()> make;
  std::function<void(Bytes&)> apply;
};

// Offsets inside a saved leaf: magic (4), class id (2), root part (12).
constexpr size_t kAttributePart = 4 + 2 + 12;
// The attribute part is two four-byte words, version and changed flag, so a class's own part
// starts at 26. It begins with its own version, which puts the first real field at 30.
constexpr size_t kOwnPart = kAttributePart + 8;

TEST_F(AttributeFileTest, DamagedStoredAttributesFailCleanly) {
  const Damage damages[] = {
      {"value cut short", [] { return new GValueAttribute(1, 2); }, [](Bytes& b) { b.pop_back(); }},
      {"string length beyond the data", [] { return new GStringAttribute("abc", 2); },
       [](Bytes& b) { PutWord(b, kOwnPart + 4, 0x7FFFFFFF); }},
      {"range with crossed bounds", [] { return new GRangeAttribute(0, 10, 1, 5, 2); },
       [](Bytes& b) {
         // The minimum changes from 0 to 20 while the maximum stays 10.
         b[kOwnPart + 4] = 20;  // minimum above the maximum
       }},
      {"range cut inside its bounds", [] { return new GRangeAttribute(0, 10, 1, 5, 2); },
       [](Bytes& b) { b.resize(kOwnPart + 6); }},
      {"composite holding a non-attribute",
       [] {
         auto* composite = new GAttributeComposite(3);
         composite->Add(new GValueAttribute(1, 4));
         return composite;
       },
       [](Bytes& b) {
         // the child's class id follows the count
         const size_t child = kOwnPart + 4 + 4;
         b[child] = static_cast<uint8_t>(MPersistentComposite::kClassId);
         b[child + 1] = static_cast<uint8_t>(MPersistentComposite::kClassId >> 8);
       }},
      {"composite with a count above the data",
       [] { return new GAttributeComposite(3); }, [](Bytes& b) { PutWord(b, kOwnPart + 4, 1000000); }},
      {"enumeration whose selection is a new object",
       [] {
         auto* enumeration = new GEnumAttribute(3);
         enumeration->Add(new GValueAttribute(1, 4));
         return enumeration;
       },
       [](Bytes& b) {
         // Replace the back reference (0xFFFF, index) by a new value attribute frame.
         const size_t selection = b.size() - 2 - 6;
         GValueAttribute stray(5, 6);
         Bytes frame;
         frame.push_back(static_cast<uint8_t>(GValueAttribute::kClassId));
         frame.push_back(static_cast<uint8_t>(GValueAttribute::kClassId >> 8));
         // Three words for the root part, two for the attribute part and one for the own version,
         // each written low byte first. With the class id before them and the 16-bit value 5 after
         // them, the frame has 28 bytes and takes the place of 6.
         for (uint32_t word : {1u, 6u, 0u, 1u, 1u, 1u}) {
           for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(word >> (8 * i)));
         }
         frame.push_back(5);
         frame.push_back(0);
         b.erase(b.begin() + static_cast<long>(selection), b.begin() + static_cast<long>(selection + 6));
         b.insert(b.begin() + static_cast<long>(selection), frame.begin(), frame.end());
       }},
      {"display string attribute with a foreign embedded class",
       [] { return new GDisplayStringAttribute(515, 1, "x", ""); },
       [](Bytes& b) { b[kOwnPart + 4] = static_cast<uint8_t>(GValueAttribute::kClassId); }},
      {"binary data longer than the file", [] { return new GBinaryData(new uint8_t[3]{1, 2, 3}, 3, 1, 2); },
       [](Bytes& b) { PutWord(b, kAttributePart + 4, 0xFFFFFFF0u); }},
      {"dynamic library name cut short", [] { return new GDynamicLibrary(OLWString(u"A.DLL")); },
       [](Bytes& b) { b.resize(b.size() - 3); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::unique_ptr<MPersistentObject> object(damage.make());
    Bytes bytes = Save(object.get());
    damage.apply(bytes);
    // Whatever the damage, the caller must get null and not a partly filled object. The bytes come
    // from an intact save, so the one change applied is the only reason for the refusal.
    std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(bytes));
    EXPECT_EQ(restored, nullptr);
  }
}

TEST_F(AttributeFileTest, RestoredBinaryDataOwnsItsBytesWhateverTheStoredFlag) {
  uint8_t borrowed[] = {7, 8, 9};
  // The flag 0 says that the record does not own the local array. The restored record has bytes of
  // its own, so keeping the stored 0 would leave nobody to free them.
  GBinaryData data(borrowed, 3, 0, 4);
  std::unique_ptr<GBinaryData> restored(Restore<GBinaryData>(Save(&data)));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->OwnsData(), 1);
  EXPECT_NE(restored->Data(), borrowed);
  // Equivalence holds although one record borrows its bytes and the other owns them, so ownership
  // is not part of the comparison.
  EXPECT_TRUE(restored->IsEquivalentTo(&data));
}

// An empty record has nothing to own: restored, it saves exactly as the record it came
// from, so a stored graph is stable from its first save on.
TEST(GBinaryDataTest, EmptyRestoredRecordOwnsNothingAndSavesAsBefore) {
  GBinaryData empty(5);
  const auto saved = [](const OLCollectable* object) {
    OLMemoryStreamBuf sink;
    OLBinaryOutStream out(sink);
    OLSaveObject(out, object);
    return sink.Bytes();
  };
  std::unique_ptr<MPersistentObject> restored(
      model::test::StreamRoundTrip<OLBinaryOutStream, OLBinaryInStream>(&empty));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(static_cast<GBinaryData*>(restored.get())->OwnsData(), 0);
  // Serial numbers are cleared on both sides so that they cannot make the saved bytes differ.
  empty.ClearSerialNumbers();
  restored->ClearSerialNumbers();
  EXPECT_EQ(saved(restored.get()), saved(&empty));
}

TEST(GBinaryDataTest, CopyOwnsItsBytesAndKeepsTheId) {
  GBinaryData data(new uint8_t[2]{1, 2}, 2, 1, 191);
  std::unique_ptr<GBinaryData> copy(data.CreateCopy());
  EXPECT_NE(copy->Data(), data.Data());
  EXPECT_EQ(copy->OwnsData(), 1);
  EXPECT_EQ(copy->Id(), 191);
  EXPECT_TRUE(copy->IsEquivalentTo(&data));
  // The source is a temporary that is gone after this statement, so the copy must stand on its
  // own. Without data the copy's pointer is null.
  std::unique_ptr<GBinaryData> empty(GBinaryData().CreateCopy());
  EXPECT_EQ(empty->Data(), nullptr);
  // Detach hands the array to the caller, who must release it with delete[], and leaves the record
  // with size 0.
  std::unique_ptr<uint8_t[]> detached(copy->Detach());
  EXPECT_EQ(copy->Size(), 0u);
}

TEST(GBinaryDataTest, DeepCopyOfATreeFindsTheDataById) {
  std::unique_ptr<MPersistentComposite> tree(new MPersistentComposite(1));
  tree->Add(new GBinaryData(new uint8_t[1]{5}, 1, 1, 300));
  std::unique_ptr<MPersistentObject> copy(tree->DeepCopy());
  EXPECT_NE(copy->FindById(300), nullptr);
}

// The block is read as two 32-bit integers that are added: 40 and 2 give 42. The caller must
// supply at least two.
uintptr_t CreateEntry(void* block) {
  auto* arguments = static_cast<int32_t*>(block);
  return static_cast<uintptr_t>(arguments[0] + arguments[1]);
}
uint16_t PairEntry(uintptr_t first, uintptr_t second) { return static_cast<uint16_t>(first * second); }

class GDynamicLibraryTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    // The base set-up has to run before the current module table is asked for.
    WorldTest::SetUp();
    module_ = plat::Current<plat::ModuleTable>().RegisterDriverModule(
        u"KZADDON.DLL", {{"Create", plat::ToFarProc(&CreateEntry)}, {"Pair", plat::ToFarProc(&PairEntry)}});
    ASSERT_NE(module_, nullptr);
  }
  HMODULE module_ = nullptr;
};

TEST_F(GDynamicLibraryTest, CallsEntriesWithAnArgumentBlockAndKeepsTheModuleLoaded) {
  // The name is given without its extension, yet it must find the module registered as
  // KZADDON.DLL.
  GDynamicLibrary library(OLWString(u"KZADDON"));
  int32_t block[2] = {40, 2};
  EXPECT_EQ(library.CallEntry("Create", block), 42u);
  EXPECT_EQ(library.IsLoaded(), 1);
  EXPECT_EQ(library.CallEntry2("Pair", 6, 7), 42);
  // An entry that is not found gives 0 and leaves the module loaded. Further down, a module that
  // is not found gives 0 as well, but nothing is loaded.
  EXPECT_EQ(library.CallEntry2("Missing", 6, 7), 0);
  EXPECT_EQ(library.IsLoaded(), 1);
  GDynamicLibrary nowhere(OLWString(u"NOWHERE"));
  EXPECT_EQ(nowhere.CallEntry("Create", block), 0u);
  EXPECT_EQ(nowhere.IsLoaded(), 0);
}

TEST_F(GDynamicLibraryTest, CopiesStartUnloadedSoEveryLoadIsFreedOnce) {
  auto library = std::make_unique<GDynamicLibrary>(OLWString(u"KZADDON"));
  ASSERT_EQ(library->Load(), 1);
  std::unique_ptr<GDynamicLibrary> copy(library->CreateCopy());
  // A copy that took over the loaded state would free a load it had not made. Copy and assignment
  // therefore start unloaded, and the copy makes a load of its own below.
  EXPECT_EQ(copy->IsLoaded(), 0);
  EXPECT_EQ(copy->ModuleName(), library->ModuleName());
  GDynamicLibrary assigned;
  assigned = *library;
  EXPECT_EQ(assigned.IsLoaded(), 0);
  ASSERT_EQ(copy->Load(), 1);
  library.reset();
  copy.reset();
  // Both loads are gone; the registration's own reference still holds the module.
  EXPECT_TRUE(FreeLibrary(module_));
  // The first call releases the registration's reference and the second must find none. A load
  // that was not freed would let this one succeed; a load freed twice would make the first one
  // fail.
  EXPECT_FALSE(FreeLibrary(module_));
}

TEST_F(GDynamicLibraryTest, DisplayStringResolvesThroughTheModulesStringTable) {
  plat::Current<plat::ResourceTable>().AddStrings(module_, {{515, u"Driver version"}});
  GDisplayStringAttribute about(515, 515, "fallback", "KZADDON.DLL");
  const GDisplayString& display = about.DisplayString();
  HMODULE module = GetModuleHandleW(u"KZADDON.DLL");
  ASSERT_NE(module, nullptr);
  WCHAR text[256];
  // LoadStringW returns the number of characters without the terminator, and "Driver version" has
  // 14. For 516, which has no string in the table, it returns 0.
  EXPECT_EQ(LoadStringW(module, display.StringId(), text, 256), 14);
  EXPECT_EQ(std::u16string(text), u"Driver version");
  EXPECT_EQ(LoadStringW(module, 516, text, 256), 0);
}

TEST(GPersistableNumberTest, CompareWithOrdersByValueWithinTheClass) {
  GPersistableULong small(1);
  // This is the largest 32-bit unsigned value. Compared as signed it would be -1 and sort below 1,
  // so the expected -1 shows that the comparison is unsigned.
  GPersistableULong large(4294967295u);
  EXPECT_EQ(small.CompareWith(&large), -1);
  GPersistableLong one(1);
  GPersistableLong minusOne(-1);
  EXPECT_EQ(one.CompareWith(&minusOne), 1);
  GPersistableLong alsoOne(1);
  // Differing only in id, the two numbers stay equal but are no longer equivalent. Equality also
  // needs the same class: the signed 1 does not equal the unsigned 1.
  alsoOne.SetId(5);
  EXPECT_TRUE(one.IsEqualTo(&alsoOne));
  EXPECT_FALSE(one.IsEquivalentTo(&alsoOne));
  EXPECT_FALSE(one.IsEqualTo(&small));
}

}  // namespace
}  // namespace model::test
