/*
 * Tests trays and bins, two paper sources or targets with a capacity, a level and a display
 * string. One table of level cases runs against both classes through a template, so their level
 * rules have to agree. Other tests cover who owns a tray's medium, which fields equivalence
 * compares, and what applying a tray or bin to a peripheral does. The file tests save an object,
 * change its version or cut its bytes, and check what the restore fills in.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GBin.h"
#include "model/media/GTray.h"
#include "pipeline/GPeripheral.h"

namespace model::test {
namespace {

// Makes a new medium on each call, which the tests hand to a tray. Two results are separate
// objects with equal contents.
GMedia* Letter() {
  return new GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 0, 2, 600, 600, attr::kMedia, 0,
                    nullptr, "Plain");
}

// One call of SetLevel on an object with the given capacity, with the answer and the level
// expected afterwards. A refused call leaves the level at -1.
struct LevelCase {
  const char* name;
  int32_t capacity;
  int32_t value;
  bool isPercentage;
  bool accepted;
  int32_t level;  // the level afterwards; it starts at -1
};

// An absolute level must lie from 0 up to one below the capacity, so 500 of 500 is refused, yet
// 100 percent gives 500. Percentages run from 0 to 100, need a capacity above 0 and round down: 3
// * 50 / 100 gives 1. In the last case the product is 3,000,000,000, beyond a signed 32-bit
// integer, so it has to be formed in a wider type.
const LevelCase kLevelCases[] = {
    {"last sheet below the capacity", 500, 499, false, true, 499},
    {"the capacity itself", 500, 500, false, false, -1},
    {"beyond the capacity", 500, 501, false, false, -1},
    {"empty", 500, 0, false, true, 0},
    {"negative level", 500, -1, false, false, -1},
    {"unknown capacity, unknown level", -1, -1, false, false, -1},
    {"unknown capacity, empty", -1, 0, false, false, -1},
    {"unknown capacity, some sheets", -1, 3, false, false, -1},
    {"half", 500, 50, true, true, 250},
    {"full", 500, 100, true, true, 500},
    {"no percent", 500, 0, true, true, 0},
    {"rounded down", 3, 50, true, true, 1},
    {"above a hundred percent", 500, 101, true, false, -1},
    {"negative percentage", 500, -10, true, false, -1},
    {"percentage of an unknown capacity", -1, 50, true, false, -1},
    {"percentage of no capacity", 0, 50, true, false, -1},
    {"percentage of a capacity beyond 32-bit products", 30000000, 100, true, true, 30000000},
};

// Works for a class that can be built from a name, a number and an id and has the capacity and
// level methods used here.
template <class TrayOrBin>
void CheckLevels(const char* kind) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(std::string(kind) + ": " + c.name);
    // A fresh object per case keeps an accepted level from hiding a later refusal. The capacity is
    // set first because SetLevel judges the value against it.
    TrayOrBin object("Source", 3, 0);
    object.SetCapacity(c.capacity);
    EXPECT_EQ(object.SetLevel(c.value, c.isPercentage), c.accepted);
    EXPECT_EQ(object.Level(), c.level);
  }
}

TEST(TrayAndBinLevels, AbsoluteLevelsBelowTheCapacityAndPercentagesOfAKnownCapacity) {
  CheckLevels<GTray>("tray");
  CheckLevels<GBin>("bin");
}

TEST(GTray, NameNumberAndIdGiveUnknownCapacityAndLevel) {
  GTray tray("Tray 3", 3, attr::kTray);
  EXPECT_EQ(tray.TrayNumber(), 3);
  EXPECT_EQ(tray.Capacity(), -1);
  EXPECT_EQ(tray.Level(), -1);
  EXPECT_EQ(tray.Medium(), nullptr);
  EXPECT_EQ(tray.Changed(), 1);
  EXPECT_EQ(tray.Id(), attr::kTray);
}

// Both copying and assignment have to duplicate the medium. If two trays held the same one,
// destroying the first would leave the second with a dangling pointer.
TEST(GTray, CopyOwnsItsOwnMedium) {
  auto source = std::make_unique<GTray>("Tray 1", 1, 0, 0, 500, 0, Letter(), attr::kTray);
  std::unique_ptr<GTray> copy(source->CreateCopy());
  ASSERT_NE(copy->Medium(), nullptr);
  EXPECT_NE(copy->Medium(), source->Medium());
  EXPECT_TRUE(copy->IsEquivalentTo(source.get()));
  // Destroys the source together with its medium, so the name read next must come from the copy's
  // own medium.
  source.reset();
  EXPECT_EQ(copy->Medium()->Name(), "Letter");

  GTray assigned("Other", 2, attr::kTray);
  assigned = *copy;
  EXPECT_NE(assigned.Medium(), copy->Medium());
  EXPECT_TRUE(assigned.IsEquivalentTo(copy.get()));
}

// Compares in both directions so that the missing medium is met once on each side.
TEST(GTray, AMediumOnOneSideOnlyMakesTraysDifferent) {
  GTray with("Tray 1", 1, 0, 0, 500, 0, Letter(), attr::kTray);
  GTray without("Tray 1", 1, 0, 0, 500, 0, nullptr, attr::kTray);
  EXPECT_FALSE(with.IsEquivalentTo(&without));
  EXPECT_FALSE(without.IsEquivalentTo(&with));
  // This is a second Letter object, so equality here shows that media are compared by content and
  // not by address.
  without.SetMedium(Letter());
  EXPECT_TRUE(with.IsEquivalentTo(&without));
  // ReleaseMedium passes ownership to the caller and leaves the tray without a medium.
  std::unique_ptr<GMedia> released(without.ReleaseMedium());
  EXPECT_NE(released, nullptr);
  EXPECT_EQ(without.Medium(), nullptr);
}

// Each case differs from the base in one constructor argument, so a field dropped from the
// comparison fails under its own name. The medium has its own test above.
TEST(GTray, EquivalenceComparesEveryField) {
  const GTray base(10501, "Tray 1", 1, 3, 4, 500, 250, nullptr, "Tray 1", "", attr::kTray);
  struct Case {
    const char* name;
    GTray other;
  };
  const Case cases[] = {
      {"name", GTray(10501, "Tray 2", 1, 3, 4, 500, 250, nullptr, "Tray 1", "", attr::kTray)},
      {"number", GTray(10501, "Tray 1", 2, 3, 4, 500, 250, nullptr, "Tray 1", "", attr::kTray)},
      {"first value", GTray(10501, "Tray 1", 1, 0, 4, 500, 250, nullptr, "Tray 1", "", attr::kTray)},
      {"second value", GTray(10501, "Tray 1", 1, 3, 0, 500, 250, nullptr, "Tray 1", "", attr::kTray)},
      {"capacity", GTray(10501, "Tray 1", 1, 3, 4, 250, 250, nullptr, "Tray 1", "", attr::kTray)},
      {"level", GTray(10501, "Tray 1", 1, 3, 4, 500, 0, nullptr, "Tray 1", "", attr::kTray)},
      {"display string", GTray(10502, "Tray 1", 1, 3, 4, 500, 250, nullptr, "Tray 1", "", attr::kTray)},
      {"attribute id", GTray(10501, "Tray 1", 1, 3, 4, 500, 250, nullptr, "Tray 1", "", 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(base.IsEquivalentTo(&c.other));
  }
  GTray same(base);
  // A copy with its changed flag set to 0 must still count as equivalent.
  same.SetChanged(0);
  EXPECT_TRUE(base.IsEquivalentTo(&same));
}

// Records the tray it is given and answers 7, a value that ApplyTo can be seen to pass on.
class TrayPeripheral : public GPeripheral {
 public:
  GTray* received = nullptr;
  uint16_t SetTray(GTray* tray) override {
    received = tray;
    return 7;
  }
};

TEST(GTray, ApplyToHandsTheTrayToThePeripheralAndKeepsTheChangedFlag) {
  GTray tray("Tray 1", 1, attr::kTray);
  TrayPeripheral peripheral;
  EXPECT_EQ(tray.ApplyTo(&peripheral), 7);
  EXPECT_EQ(peripheral.received, &tray);
  // Applying the tray does not reset the flag that construction set to 1.
  EXPECT_EQ(tray.Changed(), 1);
}

// A bin answers 1 without needing the peripheral, so a null pointer is accepted.
TEST(GBin, ApplyToCallsNothingAndAnswersOne) {
  GBin bin("Face down", 1, attr::kBin);
  TrayPeripheral peripheral;
  EXPECT_EQ(bin.ApplyTo(&peripheral), 1);
  EXPECT_EQ(bin.ApplyTo(nullptr), 1);
}

TEST(GBin, CopyAndEquivalenceCoverTheThirdAndFourthValues) {
  GBin bin(10601, "Face down", 1, 5, 6, 250, 100, 1, 9, "Face down", "", attr::kBin);
  std::unique_ptr<GBin> copy(bin.CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(&bin));
  EXPECT_EQ(copy->ThirdValue(), 1);
  EXPECT_EQ(copy->FourthValue(), 9);
  EXPECT_EQ(copy->DisplayString().StringId(), 10601);
  copy->SetThirdValue(0);
  EXPECT_FALSE(copy->IsEquivalentTo(&bin));
  // Puts the third value back first, so the next difference comes from the fourth value alone.
  copy->SetThirdValue(1);
  copy->SetFourthValue(0);
  EXPECT_FALSE(copy->IsEquivalentTo(&bin));
}

// Adds a way to restore a saved object as if it had been written with another record version.
class TrayBinFileTest : public ModelFileFixture {
 protected:
  // Offset of the own version word: magic, class id, root part, attribute part.
  static constexpr size_t kVersionAt = 4 + 2 + 12 + 8;

  // The kept size counts from the start of the file, not from the version word, and must reach
  // past that word. Overwriting the low byte is enough, since the word is stored lowest byte
  // first.
  template <class T>
  std::unique_ptr<T> RestoreAsVersion(const T& object, uint8_t version, size_t keptBytes) {
    Bytes bytes = Save(&object);
    bytes[kVersionAt] = version;
    bytes.resize(keptBytes);
    return std::unique_ptr<T>(Restore<T>(bytes));
  }
};

TEST_F(TrayBinFileTest, VersionOneRecordsEndBeforeTheDisplayString) {
  GTray tray(10501, "Tray 1", 1, 3, 4, 500, 250, Letter(), "Tray 1", "", attr::kTray);
  // The display string is the last part of the record, so taking its size off the whole leaves
  // what version 1 stores.
  const size_t trayRecord = Save(&tray).size() - SizeInsideAGraph(tray.DisplayString());
  std::unique_ptr<GTray> restoredTray = RestoreAsVersion(tray, 1, trayRecord);
  ASSERT_NE(restoredTray, nullptr);
  EXPECT_EQ(restoredTray->Name(), "Tray 1");
  EXPECT_EQ(restoredTray->Capacity(), 500);
  EXPECT_EQ(restoredTray->Level(), 250);
  ASSERT_NE(restoredTray->Medium(), nullptr);
  EXPECT_TRUE(restoredTray->Medium()->IsEquivalentTo(tray.Medium()));
  // The saved string id 10501 must not appear. Without a stored display string, the tray has the
  // one a default tray has.
  EXPECT_TRUE(restoredTray->DisplayString().IsEquivalentTo(&GTray().DisplayString()));

  GBin bin(10601, "Face down", 1, 5, 6, 250, 100, 1, 9, "Face down", "", attr::kBin);
  const size_t binRecord = Save(&bin).size() - SizeInsideAGraph(bin.DisplayString());
  std::unique_ptr<GBin> restoredBin = RestoreAsVersion(bin, 1, binRecord);
  ASSERT_NE(restoredBin, nullptr);
  EXPECT_EQ(restoredBin->FourthValue(), 9);
  EXPECT_EQ(restoredBin->DisplayString().StringId(), 0);
}

TEST_F(TrayBinFileTest, LaterVersionRecordsChangeNothingAfterTheVersion) {
  GTray tray(10501, "Tray 1", 1, 3, 4, 500, 250, Letter(), "Tray 1", "", attr::kTray);
  // Keeps 26 + 4 = 30 bytes, which ends the data right behind the version word.
  std::unique_ptr<GTray> restoredTray = RestoreAsVersion(tray, 3, kVersionAt + 4);
  ASSERT_NE(restoredTray, nullptr);
  // The attribute id is read before the version word and survives. The other fields must equal
  // those of a tray with an empty name and number 0.
  const GTray unread(OLCString(), 0, attr::kTray);
  EXPECT_TRUE(restoredTray->IsEquivalentTo(&unread));

  GBin bin("Face down", 1, attr::kBin);
  std::unique_ptr<GBin> restoredBin = RestoreAsVersion(bin, 3, kVersionAt + 4);
  ASSERT_NE(restoredBin, nullptr);
  EXPECT_TRUE(restoredBin->Name().IsEmpty());
  EXPECT_EQ(restoredBin->Capacity(), -1);
}

TEST_F(TrayBinFileTest, TrayRecordLaysOutItsFieldsInOrder) {
  GTray tray("T", -2, 3, 4, 500, 250, nullptr, 0);
  tray.ClearSerialNumbers();
  Bytes bytes = Save(&tray);
  // The 31 bytes are 4 for the version, 4 + 1 for the name, 2 for the number, 16 for the two
  // values, capacity and level, and 4 for the absent medium. A longer name or a real medium would
  // move the display string checked below.
  const Bytes ownPart(bytes.begin() + kVersionAt, bytes.begin() + kVersionAt + 31);
  const Bytes expected = {
      0x02, 0x00, 0x00, 0x00,  // version 2
      0x01, 0x00, 0x00, 0x00,  // name length
      'T',                     // name
      0xFE, 0xFF,              // tray number -2
      0x03, 0x00, 0x00, 0x00,  // first value
      0x04, 0x00, 0x00, 0x00,  // second value
      0xF4, 0x01, 0x00, 0x00,  // capacity 500
      0xFA, 0x00, 0x00, 0x00,  // level 250
      0x00, 0x00, 0x00, 0x00,  // no medium
  };
  EXPECT_EQ(ownPart, expected);
  // The display string follows as a whole object.
  EXPECT_EQ(bytes[kVersionAt + 31], static_cast<uint8_t>(GDisplayString::kClassId));
}

}  // namespace
}  // namespace model::test
