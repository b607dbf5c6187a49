/*
 * Exercises a sorted dictionary of key and value pointers, the associations it stores, and
 * associations identified by a number. The fixture records the live object count before a test,
 * then deletes whatever its dictionary still holds and expects the same count. Tests therefore
 * give that dictionary heap objects, and use stack objects for probes and for calls that must be
 * refused. What a test takes out of the dictionary it must delete itself. The last two tests work
 * on associations without the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "ol/OrderedLeaf.h"
#include "ol/collections/OLBTreeDictionary.h"
#include "ol/collections/OLCollectableAssociation.h"
#include "ol/collections/OLCollectableIDAssociation.h"

namespace ol::test {
namespace {

int32_t ValueOf(const OLCollectable* leaf) { return static_cast<const Leaf*>(leaf)->value; }

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Pairs follow the dictionary's own visiting order, which the tests compare with ascending key
// lists. A null value is recorded as -1, so a value leaf holding -1 would look the same.
Pairs PairsOf(const OLBTreeDictionary& dictionary) {
  Pairs pairs;
  dictionary.ForEachPair(
      [](OLCollectable* key, OLCollectable* value, void* out) {
        static_cast<Pairs*>(out)->emplace_back(ValueOf(key), value == nullptr ? -1 : ValueOf(value));
      },
      &pairs);
  return pairs;
}

// A dictionary whose keys and values the fixture deletes at the end.
class OLBTreeDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = LiveObjects(); }
  // DeleteAll also runs when the test has already emptied the dictionary. The test body's stack
  // leaves are gone by now, so a higher count means a key or value was leaked.
  void TearDown() override {
    dictionary.DeleteAll();
    EXPECT_EQ(LiveObjects(), live_);
  }

  OrderedLeaf* Key(int32_t v) { return new OrderedLeaf(v); }
  Leaf* Value(int32_t v) { return new Leaf(v); }
  // Both ends are included: AddRange(1, 3) gives {1: 10}, {2: 20}, {3: 30}. The keys must not be
  // held yet, because a refused AddPair leaves its new key and value without an owner.
  void AddRange(int32_t first, int32_t last) {
    for (int32_t v = first; v <= last; ++v) dictionary.AddPair(Key(v), Value(v * 10));
  }

  OLBTreeDictionary dictionary;

 private:
  int live_ = 0;
};

TEST_F(OLBTreeDictionaryTest, AddPairWithAHeldKeyReturnsNullAndKeepsTheOldValue) {
  OrderedLeaf* key = Key(1);
  EXPECT_EQ(dictionary.AddPair(key, Value(10)), key);
  // The twin equals the held key but lives on the stack, as does its value. If AddPair stored
  // either, TearDown would delete a stack object.
  OrderedLeaf twin(1);
  Leaf other(20);
  EXPECT_EQ(dictionary.AddPair(&twin, &other), nullptr);
  EXPECT_EQ(dictionary.Count(), 1u);
  EXPECT_EQ(ValueOf(dictionary.ValueOfKey(&twin)), 10);
  EXPECT_EQ(dictionary.AddPair(nullptr, &other), nullptr);
}

TEST_F(OLBTreeDictionaryTest, LookupsAnswerTheHeldKeyAndValueOrNull) {
  AddRange(1, 5);
  OrderedLeaf probe(3);
  OrderedLeaf absent(9);
  OLCollectable* value = nullptr;
  OLCollectable* held = dictionary.FindKeyAndValue(&probe, value);
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, &probe);
  EXPECT_EQ(ValueOf(held), 3);
  EXPECT_EQ(ValueOf(value), 30);
  EXPECT_EQ(dictionary.Find(&probe), held);
  EXPECT_TRUE(dictionary.Contains(&probe));
  EXPECT_EQ(dictionary.ValueOfKey(&absent), nullptr);
  // The variable still points to leaf 30 from the first lookup, so the null afterwards shows that
  // a miss overwrites it.
  EXPECT_EQ(dictionary.FindKeyAndValue(&absent, value), nullptr);
  EXPECT_EQ(value, nullptr);
  EXPECT_FALSE(dictionary.Contains(&absent));
}

TEST_F(OLBTreeDictionaryTest, SetValueOfKeyReturnsTheOldValueAndLeavesAbsentKeysAlone) {
  AddRange(1, 2);
  OrderedLeaf probe(2);
  std::unique_ptr<OLCollectable> old(dictionary.SetValueOfKey(&probe, Value(99)));
  EXPECT_EQ(ValueOf(old.get()), 20);
  EXPECT_EQ(ValueOf(dictionary.ValueOfKey(&probe)), 99);
  OrderedLeaf absent(7);
  Leaf unused(1);
  EXPECT_EQ(dictionary.SetValueOfKey(&absent, &unused), nullptr);
  EXPECT_EQ(dictionary.Count(), 2u);
}

TEST_F(OLBTreeDictionaryTest, RemoveHandsBackTheHeldKeyAndValueAndDeletesOnlyTheAssociation) {
  AddRange(1, 3);
  OrderedLeaf probe(2);
  OLCollectable* value = nullptr;
  std::unique_ptr<OLCollectable> key(dictionary.RemoveKeyAndValue(&probe, value));
  std::unique_ptr<OLCollectable> ownedValue(value);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(ValueOf(key.get()), 2);
  EXPECT_EQ(ValueOf(value), 20);
  EXPECT_EQ(dictionary.Count(), 2u);
  EXPECT_EQ(dictionary.Remove(&probe), nullptr);
  OrderedLeaf first(1);
  // Remove returns just the key, so the value has to be fetched while the pair is still held.
  std::unique_ptr<OLCollectable> firstValue(dictionary.ValueOfKey(&first));
  std::unique_ptr<OLCollectable> firstKey(dictionary.Remove(&first));
  EXPECT_EQ(ValueOf(firstKey.get()), 1);
  EXPECT_EQ(PairsOf(dictionary), (Pairs{{3, 30}}));
}

TEST_F(OLBTreeDictionaryTest, DeleteItemDeletesKeyAndValueOnceWhenTheyAreOneObject) {
  OrderedLeaf* both = Key(4);
  dictionary.AddPair(both, both);
  AddRange(1, 2);
  OrderedLeaf probe(4);
  OrderedLeaf one(1);
  // Pair 4 is one object used twice and lowers the count by 1. Pair 1 has a separate key and value
  // and lowers it by 2 more.
  int before = LiveObjects();
  dictionary.DeleteItem(&probe);
  EXPECT_EQ(LiveObjects(), before - 1);
  dictionary.DeleteItem(&one);
  EXPECT_EQ(LiveObjects(), before - 3);
  EXPECT_EQ(PairsOf(dictionary), (Pairs{{2, 20}}));
}

TEST_F(OLBTreeDictionaryTest, DeleteAllDeletesSharedValuesOnceAndClearSparesKeysAndValues) {
  Leaf* shared = Value(7);
  for (int32_t v = 0; v < 40; ++v) dictionary.AddPair(Key(v), shared);
  OrderedLeaf* selfPaired = Key(100);
  dictionary.AddPair(selfPaired, selfPaired);
  int before = LiveObjects();
  {
    // The stack leaves live in this inner block so that they are gone before the count is
    // compared. Clear must drop the pair without deleting them.
    OLBTreeDictionary cleared;
    OrderedLeaf key(1);
    Leaf value(2);
    cleared.AddPair(&key, &value);
    cleared.Clear();
    EXPECT_TRUE(cleared.IsEmpty());
  }
  EXPECT_EQ(LiveObjects(), before);
  dictionary.DeleteAll();
  // 40 keys, the one value they share and the self-paired leaf make 42 objects.
  EXPECT_EQ(LiveObjects(), before - 42);
  EXPECT_TRUE(dictionary.IsEmpty());
}

TEST_F(OLBTreeDictionaryTest, RandomPairsMatchAStandardMap) {
  // With a fixed seed, 3000 steps over 500 possible keys remove, add or replace, or look up, and a
  // std::map mirrors each change.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> pick(0, 499);
  std::map<int32_t, int32_t> reference;
  for (int i = 0; i < 3000; ++i) {
    int32_t k = pick(random);
    OrderedLeaf probe(k);
    switch (random() % 3) {
      case 0:
        if (reference.erase(k) == 1) {
          dictionary.DeleteItem(&probe);
        } else {
          EXPECT_EQ(dictionary.Remove(&probe), nullptr);
        }
        break;
      case 1: {
        OLCollectable* key = Key(k);
        OLCollectable* value = Value(i);
        // Must be asked before the next line, since operator[] inserts a missing key.
        bool isNew = !reference.contains(k);
        reference[k] = i;
        if (dictionary.AddPair(key, value) == key) {
          EXPECT_TRUE(isNew) << k;
        } else {
          // A refused pair leaves both new objects with the test. The spare key is deleted, the
          // new value goes under the held key, and the old value that SetValueOfKey returns is
          // deleted too.
          EXPECT_FALSE(isNew) << k;
          delete key;
          delete dictionary.SetValueOfKey(&probe, value);
        }
        break;
      }
      default: {
        auto held = reference.find(k);
        OLCollectable* value = dictionary.ValueOfKey(&probe);
        EXPECT_EQ(value == nullptr, held == reference.end());
        if (value != nullptr && held != reference.end()) {
          EXPECT_EQ(ValueOf(value), held->second);
        }
      }
    }
  }
  // std::map iterates in ascending key order, so this comparison checks the dictionary's order
  // too. Values are step numbers from 0 up and cannot be mistaken for the -1 of a null.
  Pairs expected(reference.begin(), reference.end());
  EXPECT_EQ(PairsOf(dictionary), expected);
  EXPECT_LE(dictionary.Height(), 2u);
}

TEST_F(OLBTreeDictionaryTest, CopiesHoldNewAssociationsOverTheSameKeysAndValues) {
  AddRange(1, 150);
  std::unique_ptr<OLCollectable> copy(dictionary.CreateCopy());
  auto& other = static_cast<OLBTreeDictionary&>(*copy);
  EXPECT_EQ(copy->ClassId(), OLBTreeDictionary::kClassId);
  EXPECT_EQ(PairsOf(other), PairsOf(dictionary));
  OrderedLeaf probe(77);
  EXPECT_EQ(other.Find(&probe), dictionary.Find(&probe));
  EXPECT_TRUE(other.IsEqualTo(&dictionary));
  // Changing a value in the copy leaves the original's association alone.
  Leaf replacement(0);
  OLCollectable* old = other.SetValueOfKey(&probe, &replacement);
  EXPECT_EQ(old, dictionary.ValueOfKey(&probe));
  EXPECT_FALSE(other.IsEqualTo(&dictionary));
  // Putting the old value back keeps the copy from holding the local replacement, which is
  // destroyed before the copy is.
  other.SetValueOfKey(&probe, old);
  OLBTreeDictionary assigned;
  assigned = dictionary;
  EXPECT_TRUE(assigned.IsEqualTo(&dictionary));
}

TEST_F(OLBTreeDictionaryTest, EqualityComparesValuesAndTreatsTwoNullsAsEqual) {
  OLBTreeDictionary other;
  OrderedLeaf k1(1), k2(2);
  Leaf v(5), sameV(5), otherV(6);
  dictionary.AddPair(Key(1), Value(5));
  dictionary.AddPair(Key(2), nullptr);
  other.AddPair(&k1, &sameV);
  other.AddPair(&k2, nullptr);
  EXPECT_TRUE(dictionary.IsEqualTo(&other));
  other.SetValueOfKey(&k1, &otherV);
  EXPECT_FALSE(dictionary.IsEqualTo(&other));
  // With the first pair equal again, the result rests on null against leaf 5 alone.
  other.SetValueOfKey(&k1, &sameV);
  other.SetValueOfKey(&k2, &v);
  EXPECT_FALSE(dictionary.IsEqualTo(&other));
  OLBTree tree;
  EXPECT_FALSE(dictionary.IsEqualTo(&tree));
}

TEST_F(OLBTreeDictionaryTest, SelectionsShareKeysAndValuesInNewAssociations) {
  AddRange(1, 10);
  auto isEvenKey = [](const OLCollectable* key, const void*) { return ValueOf(key) % 2 == 0; };
  std::unique_ptr<OLBTreeDictionary> byKey(dictionary.SelectByKey(isEvenKey, nullptr));
  EXPECT_EQ(PairsOf(*byKey), (Pairs{{2, 20}, {4, 40}, {6, 60}, {8, 80}, {10, 100}}));
  OrderedLeaf probe(4);
  EXPECT_EQ(byKey->Find(&probe), dictionary.Find(&probe));
  int32_t limit = 30;
  // The limit travels as a const void pointer. The comparison is strict, so value 30 itself is
  // left out and keys 1 and 2 remain.
  auto valueBelow = [](const OLCollectable*, const OLCollectable* value, const void* data) {
    return ValueOf(value) < *static_cast<const int32_t*>(data);
  };
  std::unique_ptr<OLBTreeDictionary> byPair(dictionary.SelectByPair(valueBelow, &limit));
  EXPECT_EQ(PairsOf(*byPair), (Pairs{{1, 10}, {2, 20}}));
  // Select passes the stored associations to its predicate, not their keys, hence the cast. Keys
  // 1, 3, 5, 7 and 9 pass.
  auto associationKeyOdd = [](const OLCollectable* item, const void*) {
    return ValueOf(static_cast<const OLCollectableAssociation*>(item)->Key()) % 2 == 1;
  };
  std::unique_ptr<OLBTreeDictionary> selected(dictionary.Select(associationKeyOdd, nullptr));
  EXPECT_EQ(selected->Count(), 5u);
}

TEST_F(OLBTreeDictionaryTest, InsertTakesAnAssociationWithAKeyAndRefusesAnythingElse) {
  auto* association = new OLCollectableAssociation(Key(3), Value(30));
  EXPECT_EQ(dictionary.Insert(association), association);
  EXPECT_EQ(PairsOf(dictionary), (Pairs{{3, 30}}));
  // All three lack a usable key: a plain leaf, an association with a null key, and one that has an
  // id instead.
  OrderedLeaf bare(4);
  OLCollectableAssociation keyless(nullptr, nullptr);
  OLCollectableIDAssociation byId(4, nullptr);
  EXPECT_EQ(dictionary.Insert(&bare), nullptr);
  EXPECT_EQ(dictionary.Insert(&keyless), nullptr);
  EXPECT_EQ(dictionary.Insert(&byId), nullptr);
  EXPECT_EQ(dictionary.Count(), 1u);
}

TEST(OLCollectableAssociationTest, OrdersHashesAndComparesAsItsKey) {
  OrderedLeaf key(5), lower(3), same(5);
  Leaf value(1);
  OLCollectableAssociation association(&key, &value);
  OLCollectableAssociation lowerAssociation(&lower, nullptr);
  // The other side may be a bare key or another association; 5 against 3 gives 1 in both forms.
  EXPECT_EQ(association.CompareWith(&lower), 1);
  EXPECT_EQ(association.CompareWith(&same), 0);
  EXPECT_EQ(association.CompareWith(&lowerAssociation), 1);
  EXPECT_EQ(lowerAssociation.CompareWith(&association), -1);
  EXPECT_EQ(association.HashValue(), key.HashValue());
  EXPECT_TRUE(association.IsEqualTo(&same));
  EXPECT_FALSE(association.IsEqualTo(&lower));
  EXPECT_FALSE(association.IsEqualTo(nullptr));
  EXPECT_EQ(association.SetValue(nullptr), &value);
  EXPECT_EQ(association.Value(), nullptr);
  std::unique_ptr<OLCollectable> copy(association.CreateCopy());
  auto& copied = static_cast<OLCollectableAssociation&>(*copy);
  EXPECT_EQ(copy->ClassId(), OLCollectableAssociation::kClassId);
  EXPECT_EQ(copied.Key(), &key);
}

TEST(OLCollectableAssociationTest, IdAssociationComparesItsIdWithAProbeNumber) {
  OLCollectableIDAssociation association(0x12345678, nullptr);
  EXPECT_EQ(association.CompareWith(OLCollectableIDAssociation::Probe(0x12345679)), -1);
  EXPECT_EQ(association.CompareWith(OLCollectableIDAssociation::Probe(0x12345678)), 0);
  EXPECT_EQ(association.CompareWith(OLCollectableIDAssociation::Probe(7)), 1);
  // Ids compare as unsigned numbers. Read as signed, 0xFFFFFFFF would be -1, sort below the id and
  // turn the result into 1.
  EXPECT_EQ(association.CompareWith(OLCollectableIDAssociation::Probe(0xFFFFFFFF)), -1);
  // 0x12345678 >> 3 is 0x02468ACF, and the exclusive or gives 0x1072DCB7.
  EXPECT_EQ(association.HashValue(), (0x12345678u >> 3) ^ 0x12345678u);
  EXPECT_TRUE(association.IsEqualTo(OLCollectableIDAssociation::Probe(0x12345678)));
  EXPECT_FALSE(association.IsEqualTo(OLCollectableIDAssociation::Probe(1)));
  OLCollectableIDAssociation same(0x12345678, nullptr);
  OLCollectableIDAssociation other(1, nullptr);
  EXPECT_TRUE(association.IsEqualTo(&same));
  EXPECT_FALSE(association.IsEqualTo(&other));
  EXPECT_EQ(association.CompareWith(&other), 1);
  Leaf unrelated(0x12345678);
  EXPECT_FALSE(association.IsEqualTo(&unrelated));
  // An id of 0 equals a null pointer, whereas the keyed association above is unequal to null.
  OLCollectableIDAssociation zero(0, nullptr);
  EXPECT_TRUE(zero.IsEqualTo(nullptr));
  EXPECT_EQ(association.Key(), nullptr);
  std::unique_ptr<OLCollectable> copy(association.CreateCopy());
  EXPECT_EQ(copy->ClassId(), OLCollectableIDAssociation::kClassId);
  EXPECT_TRUE(copy->IsEqualTo(&association));
}

}  // namespace
}  // namespace ol::test
