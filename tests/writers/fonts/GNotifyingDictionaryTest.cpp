/*
 * Checks a dictionary of persistent values under unsigned 32-bit keys: insertion, lookup and
 * removal, saving to and restoring from files and streams, purging, and the callback and filter
 * that steer these steps. Values are numbers built with fixed serial numbers, so a saved file can
 * be compared byte for byte with a hand-built expectation. Ownership runs through all of it: the
 * dictionary holds plain pointers, so a test keeps an owner for whatever the dictionary will not
 * delete, and takes restored values out before the dictionary goes. Helpers turn values into plain
 * integers, with -1 for none, so that events and contents compare as simple lists.
 */
#include "writers/fonts/GNotifyingDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "model/values/GPersistableLong.h"
#include "ol/collections/OLBTreeDictionary.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"
#include "support/SandboxFileTest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A value whose stored bytes are fixed: id and serial number are set.
GPersistableLong* Number(int32_t n) {
  auto* value = new GPersistableLong(n);
  // The serial number is part of the stored bytes, so it is derived from n: Number(30) is stored
  // with 1030. AppendNumberFrame uses the same formula, and the two must change together.
  value->SetSerialNumber(1000 + n);
  return value;
}

// Gives -1 both for an absent key and for a value of another type, so a test must not store -1 as
// a number it wants to recognise.
int32_t NumberAt(const GNotifyingDictionary& dictionary, uint32_t key) {
  auto* value = dynamic_cast<GPersistableLong*>(dictionary.Find(key));
  return value == nullptr ? -1 : value->Value();
}

int32_t NumberOf(const MPersistentObject* value) {
  auto* number = dynamic_cast<const GPersistableLong*>(value);
  return number == nullptr ? -1 : number->Value();
}

// The values the tests insert are owned by the test (the dictionary leaves held values to
// their owner); restored values, which the dictionary made, are deleted here too.
struct Owned {
  std::vector<std::unique_ptr<MPersistentObject>> values;
  MPersistentObject* Add(MPersistentObject* value) {
    values.emplace_back(value);
    return value;
  }
};

// A failed ASSERT here returns from Fill, not from the calling test. The value is handed to its
// owner before Insert runs, so a refused insert does not leak it.
void Fill(GNotifyingDictionary& dictionary, Owned& owned, std::initializer_list<std::pair<uint32_t, int32_t>> pairs) {
  for (auto [key, n] : pairs) ASSERT_EQ(dictionary.Insert(key, owned.Add(Number(n))), 1);
}

// Takes every value out so that the test's owner deletes it.
void Drain(GNotifyingDictionary& dictionary, Owned& owned) {
  for (uint32_t key : dictionary.Keys()) {
    MPersistentObject* value = dictionary.Remove(key);
    bool known = false;
    // A value that already has an owner must not be added again, or two unique_ptrs would delete
    // it. This lets a test drain into the same Owned that holds its own values, as the damaged
    // file test does with 55 beside a restored 11.
    for (auto& held : owned.values) known = known || held.get() == value;
    if (!known) owned.Add(value);
  }
}

// One callback call in comparable form; -1 in value or other stands for a null pointer.
struct Event {
  int32_t value;
  int32_t other;
  uint32_t event;
  bool operator==(const Event&) const = default;
};

// A callback that records every event and answers from a fixed table.
struct Recorder {
  std::vector<Event> events;
  uint32_t answer = 0;
  GNotifyingDictionary::EventCallback Callback() {
    // The lambda keeps a pointer to this Recorder, so the Recorder must stay in place and outlive
    // the dictionary that holds the callback. The tests declare it before the dictionary for that
    // reason.
    return [this](MPersistentObject* value, MPersistentObject* other, uint32_t event) {
      events.push_back({value ? NumberOf(value) : -1, other ? NumberOf(other) : -1, event});
      return answer;
    };
  }
};

void AppendWord(Bytes& bytes, uint32_t value) {
  // Lowest byte first: 0x8888 becomes 88 88 00 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// One value as an object save of its own in a binary file: magic, class id, the
// persistent object's part (version, id, serial number), the number's version and value.
void AppendNumberFrame(Bytes& bytes, int32_t n) {
  // A frame takes 26 bytes: 4 for the magic, 2 for the class id and five words of 4. The damaged
  // file test counts its offsets from this size.
  AppendWord(bytes, 0x8888);
  bytes.push_back(0x09);  // class id 777
  bytes.push_back(0x03);
  AppendWord(bytes, 1);
  AppendWord(bytes, 0);
  AppendWord(bytes, static_cast<uint32_t>(1000 + n));
  AppendWord(bytes, 1);
  AppendWord(bytes, static_cast<uint32_t>(n));
}

class GNotifyingDictionaryTest : public plat::test::SandboxFileTest {
 protected:
  int32_t SaveToFile(const GNotifyingDictionary& dictionary, const GNotifyingDictionary::SaveFilter& filter = nullptr,
                     uint32_t user = 0) {
    OLBinaryFile file(path_.c_str(), "wb+");
    int32_t result = dictionary.SaveToFile(file, filter, user);
    // The file is closed before the caller reads the bytes back, and a failure that shows up at
    // closing is caught here.
    EXPECT_TRUE(file.Close());
    return result;
  }
  int32_t RestoreFromFile(GNotifyingDictionary& dictionary) {
    OLBinaryFile file(path_.c_str(), "rb");
    return dictionary.RestoreFromFile(file);
  }
};

TEST(GNotifyingDictionary, KeepsOneValuePerKeyInUnsignedKeyOrder) {
  Owned owned;
  GNotifyingDictionary dictionary;
  // Inserted out of order, with two keys above 0x7FFFFFFF. A signed comparison would put
  // 0x80000000 and 0xFFFFFFFF before 0.
  Fill(dictionary, owned, {{0x80000000u, 3}, {7, 2}, {0xFFFFFFFFu, 4}, {0, 1}});
  EXPECT_EQ(dictionary.Keys(), (std::vector<uint32_t>{0, 7, 0x80000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(dictionary.Count(), 4u);

  // Insert refuses a taken key and leaves the new value with the caller, so it needs an owner
  // here.
  std::unique_ptr<GPersistableLong> second(Number(99));
  EXPECT_EQ(dictionary.Insert(7, second.get()), 0);
  EXPECT_EQ(dictionary.Insert(8, nullptr), 0);
  EXPECT_EQ(NumberAt(dictionary, 7), 2);
  EXPECT_TRUE(dictionary.Contains(0xFFFFFFFFu));
  EXPECT_FALSE(dictionary.Contains(8));
  EXPECT_EQ(dictionary.Find(8), nullptr);

  EXPECT_EQ(NumberOf(dictionary.Remove(7)), 2);
  EXPECT_EQ(dictionary.Remove(7), nullptr);
  EXPECT_EQ(dictionary.Keys(), (std::vector<uint32_t>{0, 0x80000000u, 0xFFFFFFFFu}));
  EXPECT_TRUE(GNotifyingDictionary().Keys().empty());
  // The dictionary is destroyed holding pairs: its keys go with it, the values stay the test's.
}

TEST_F(GNotifyingDictionaryTest, SaveWritesTheCountAndTheFilteredPairsInKeyOrderEachValueAsItsOwnObjectSave) {
  Owned owned;
  GNotifyingDictionary dictionary;
  Fill(dictionary, owned, {{5, 50}, {1, 10}, {9, 90}, {3, 30}, {7, 70}});
  std::vector<std::tuple<int32_t, uint32_t, uint32_t>> asked;
  auto filter = [&](MPersistentObject* value, uint32_t phase, uint32_t user) -> uint32_t {
    asked.emplace_back(NumberOf(value), phase, user);
    // Gives the same answer in each phase, so the count settled in phase 0 agrees with the pairs
    // written later.
    return NumberOf(value) == 30 || NumberOf(value) == 90 ? 1 : 0;
  };
  ASSERT_EQ(SaveToFile(dictionary, filter, 42), 1);

  Bytes expected;
  // The count, then key and frame for each accepted pair: 4 + 2 * (4 + 26) = 64 bytes.
  AppendWord(expected, 2);
  AppendWord(expected, 3);
  AppendNumberFrame(expected, 30);
  AppendWord(expected, 9);
  AppendNumberFrame(expected, 90);
  EXPECT_EQ(FileBytes(), expected);

  using Ask = std::tuple<int32_t, uint32_t, uint32_t>;
  // Phase 0 goes through all five values before the first write, because the count stands ahead of
  // the pairs. Phases 1 and 2 then come as a pair for each accepted value, and the user word 42
  // arrives unchanged.
  EXPECT_EQ(asked, (std::vector<Ask>{{10, 0, 42}, {30, 0, 42}, {50, 0, 42}, {70, 0, 42}, {90, 0, 42},
                                      {30, 1, 42}, {30, 2, 42}, {90, 1, 42}, {90, 2, 42}}));
}

TEST_F(GNotifyingDictionaryTest, RestoreAddsNewKeysRaisingEventThreeAndSettlesPresentKeysThroughEventFive) {
  Owned owned;
  GNotifyingDictionary source;
  Fill(source, owned, {{1, 11}, {2, 22}, {3, 33}});
  ASSERT_EQ(SaveToFile(source), 1);

  struct Case {
    const char* name;
    bool withCallback;
    uint32_t answer;
    int32_t expectedAtTwo;
  };
  // For a key already present, answer 1 takes the restored value and answer 0 keeps the old one;
  // without a callback the restored value wins.
  for (const Case& c : {Case{"replaced", true, 1, 22}, Case{"kept", true, 0, 200}, Case{"no callback", false, 0, 22}}) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    recorder.answer = c.answer;
    GNotifyingDictionary target(c.withCallback ? recorder.Callback() : nullptr);
    // The present value goes when it is replaced: the dictionary deletes it.
    ASSERT_EQ(target.Insert(2, Number(200)), 1);
    Owned kept;
    // The test may own 200 only in the case where it survives. In the other two cases the
    // dictionary deletes it on replacement, and an owner here would delete it a second time.
    if (c.answer == 0 && c.withCallback) kept.Add(target.Find(2));
    ASSERT_EQ(RestoreFromFile(target), 1);

    EXPECT_EQ(target.Keys(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(NumberAt(target, 1), 11);
    EXPECT_EQ(NumberAt(target, 2), c.expectedAtTwo);
    EXPECT_EQ(NumberAt(target, 3), 33);
    if (c.withCallback) {
      // Event 5 passes the restored value first and the present one second, hence 22 and 200.
      // Event 3 has no second value.
      EXPECT_EQ(recorder.events, (std::vector<Event>{{11, -1, 3}, {22, 200, 5}, {33, -1, 3}}));
    }
    if (c.answer == 0 && c.withCallback) {
      // 200 has to leave before Drain, which checks only the owner it is given and would add 200
      // to restored while kept still owns it.
      ASSERT_EQ(target.Remove(2), kept.values.front().get());
    }
    Owned restored;
    Drain(target, restored);
  }
}

TEST(GNotifyingDictionary, RoundTripsThroughBinaryAndTextStreams) {
  Owned owned;
  GNotifyingDictionary source;
  // The largest key and a negative number show that neither changes sign or width on the way
  // through text or binary.
  Fill(source, owned, {{0xFFFFFFFFu, -5}, {4, 44}});
  auto roundTrip = [&](auto makeOut, auto makeIn) {
    OLMemoryStreamBuf sink;
    {
      // The inner scope destroys the stream before the sink's bytes are read.
      auto out = makeOut(sink);
      EXPECT_EQ(source.SaveToStream(*out), 1);
    }
    OLMemoryStreamBuf input(sink.Bytes());
    auto in = makeIn(input);
    GNotifyingDictionary target;
    EXPECT_EQ(target.RestoreFromStream(*in), 1);
    EXPECT_EQ(target.Keys(), (std::vector<uint32_t>{4, 0xFFFFFFFFu}));
    EXPECT_EQ(NumberAt(target, 0xFFFFFFFFu), -5);
    Owned restored;
    Drain(target, restored);
  };
  roundTrip([](OLMemoryStreamBuf& b) { return std::make_unique<OLBinaryOutStream>(b); },
            [](OLMemoryStreamBuf& b) { return std::make_unique<OLBinaryInStream>(b); });
  roundTrip([](OLMemoryStreamBuf& b) { return std::make_unique<OLTextOutStream>(b); },
            [](OLMemoryStreamBuf& b) { return std::make_unique<OLTextInStream>(b); });
}

// Damaged data: the restore stops at the first bad pair and answers 0; the pairs before it
// are added and nothing that was present is lost or changed.
TEST_F(GNotifyingDictionaryTest, DamagedFileStopsAtTheFirstBadPairAndKeepsWhatWasPresent) {
  Owned owned;
  GNotifyingDictionary source;
  Fill(source, owned, {{1, 11}, {2, 22}});
  ASSERT_EQ(SaveToFile(source), 1);
  const Bytes good = FileBytes();
  // 34 bytes; the whole file of two pairs is 4 + 2 * 30 = 64.
  const size_t firstPairEnd = 4 + 4 + 26;  // count, key, one number's frame

  // Writes a well-formed file with count 1 and key 1 around any collectable, so that the value
  // itself is the sole reason for refusal.
  auto pairWithValue = [&](const OLCollectable* value) {
    {
      OLBinaryFile file(path_.c_str(), "wb+");
      file.WriteValue(uint32_t{1});
      file.WriteValue(uint32_t{1});
      OLSaveObjectToFile(file, value);
      EXPECT_TRUE(file.Close());
    }
    return FileBytes();
  };
  const Bytes nilValue = pairWithValue(nullptr);
  const OLBTreeDictionary plain;
  const Bytes notPersistent = pairWithValue(&plain);
  // Holds one whole pair but claims 0xFFFFFFFF of them, so the restore adds key 1 and then runs
  // out of data.
  Bytes hugeCount = Bytes(good.begin(), good.begin() + firstPairEnd);
  hugeCount[0] = hugeCount[1] = hugeCount[2] = hugeCount[3] = 0xFF;
  Bytes badMagic = good;
  // Byte 8 follows the count and the first key, so it is the first byte of the first value's
  // magic.
  badMagic[8] = 0x77;
  Bytes badSecondMagic = good;
  // Byte 38: the second pair starts at 34 and its key takes 4 bytes.
  badSecondMagic[firstPairEnd + 4] = 0x77;

  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<uint32_t> keys;
  };
  // The cuts fall inside the count (2 bytes), the first key (6), the first value (20, which is 12
  // bytes into its frame) and on the last byte of the second value. Key 5 is not in the files, so
  // it should be there after each case.
  const std::vector<Case> cases = {
      {"empty file", {}, {5}},
      {"count cut", Bytes(good.begin(), good.begin() + 2), {5}},
      {"key cut", Bytes(good.begin(), good.begin() + 6), {5}},
      {"first value cut", Bytes(good.begin(), good.begin() + 20), {5}},
      {"second value cut", Bytes(good.begin(), good.end() - 1), {1, 5}},
      {"count beyond the pairs", hugeCount, {1, 5}},
      {"bad magic", badMagic, {5}},
      {"second value with a bad magic", badSecondMagic, {1, 5}},
      {"nil value", nilValue, {5}},
      {"value not persistent", notPersistent, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(c.bytes);
    Recorder recorder;
    GNotifyingDictionary target(recorder.Callback());
    Owned present;
    ASSERT_EQ(target.Insert(5, present.Add(Number(55))), 1);
    EXPECT_EQ(RestoreFromFile(target), 0);
    EXPECT_EQ(target.Keys(), c.keys);
    EXPECT_EQ(NumberAt(target, 5), 55);
    if (target.Contains(1)) {
      EXPECT_EQ(NumberAt(target, 1), 11);
    }
    Drain(target, present);
  }
}

TEST(GNotifyingDictionary, DamagedStreamAnswersZeroAndKeepsWhatWasPresent) {
  Owned owned;
  GNotifyingDictionary source;
  Fill(source, owned, {{1, 11}, {2, 22}});
  OLMemoryStreamBuf sink;
  {
    OLBinaryOutStream out(sink);
    ASSERT_EQ(source.SaveToStream(out), 1);
  }
  // Losing 3 bytes damages the value of key 2, the last one saved. Without a callback a complete
  // 22 would have replaced 200, so finding 200 afterwards shows that replacement waits for a value
  // read whole.
  Bytes cut(sink.Bytes().begin(), sink.Bytes().end() - 3);
  OLMemoryStreamBuf input(cut);
  OLBinaryInStream in(input);
  GNotifyingDictionary target;
  Owned present;
  ASSERT_EQ(target.Insert(2, present.Add(Number(200))), 1);
  EXPECT_EQ(target.RestoreFromStream(in), 0);
  EXPECT_EQ(target.Keys(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(NumberAt(target, 2), 200);
  Owned restored;
  // Key 1 holds the value the restore made; 200 already belongs to present.
  restored.Add(target.Remove(1));
}

TEST_F(GNotifyingDictionaryTest, AValueCountedButRefusedBeforeWritingLeavesACountThatMatchesThePairs) {
  Owned owned;
  GNotifyingDictionary source;
  Fill(source, owned, {{1, 11}, {2, 22}, {3, 33}});
  // Counts all three, then refuses 22 when it is about to be written.
  auto changingMind = [](MPersistentObject* value, uint32_t phase, uint32_t) -> uint32_t {
    // The conditional applies to the whole test before it: 0 for value 22 in the write phase, 1
    // otherwise.
    return phase == GNotifyingDictionary::kFilterWrite && NumberOf(value) == 22 ? 0 : 1;
  };
  ASSERT_EQ(SaveToFile(source, changingMind), 1);
  GNotifyingDictionary target;
  // A count left at 3 would send the restore past the last pair and make it answer 0, as in the
  // damaged file case with too high a count.
  EXPECT_EQ(RestoreFromFile(target), 1);
  EXPECT_EQ(target.Keys(), (std::vector<uint32_t>{1, 3}));
  Owned restored;
  Drain(target, restored);

  // A stream cannot take the count back: the save says it failed.
  OLMemoryStreamBuf sink;
  OLBinaryOutStream out(sink);
  EXPECT_EQ(source.SaveToStream(out, changingMind), 0);
}

TEST_F(GNotifyingDictionaryTest, SaveStopsAtAFullDiskAnswersZeroAndEndsEveryAcceptedWrite) {
  Owned owned;
  GNotifyingDictionary source;
  // At 30 bytes a pair, the full save would need 4 + 5000 * 30 = 150,004 bytes, so space runs out
  // partway.
  for (uint32_t key = 0; key < 5000; ++key) ASSERT_EQ(source.Insert(key, owned.Add(Number(1))), 1);
  plat::Current<plat::FileFaults>().SetFreeSpace(2000);
  OLBinaryFile file(path_.c_str(), "wb+");
  int held = 0;
  int writes = 0;
  auto holding = [&](MPersistentObject*, uint32_t phase, uint32_t) -> uint32_t {
    // The comma makes both increments depend on the condition. held goes up before a write and
    // down after it, so 0 at the end means that even the write that failed got its closing call.
    if (phase == GNotifyingDictionary::kFilterWrite) ++held, ++writes;
    if (phase == GNotifyingDictionary::kFilterWritten) --held;
    return 1;
  };
  EXPECT_EQ(source.SaveToFile(file, holding), 0);
  EXPECT_EQ(held, 0);
  // Without at least one write begun, held would be 0 for no reason worth testing.
  EXPECT_GT(writes, 0);
  EXPECT_LT(writes, 5000);  // nothing more is written once the file has failed
}

TEST(GNotifyingDictionary, PurgeDropsAndDeletesThePairsTheCallbackLetsGo) {
  std::vector<Event> events;
  GNotifyingDictionary dictionary([&](MPersistentObject* value, MPersistentObject* other, uint32_t event) -> uint32_t {
    events.push_back({value ? NumberOf(value) : -1, NumberOf(other), event});
    // Odd numbers answer 1 and are dropped, even ones answer 0 and stay: 11 and 33 go, 22 remains.
    return NumberOf(other) % 2;
  });
  // Only 22 gets an owner here, since Purge itself deletes 11 and 33.
  Owned kept;
  ASSERT_EQ(dictionary.Insert(1, Number(11)), 1);
  ASSERT_EQ(dictionary.Insert(2, kept.Add(Number(22))), 1);
  ASSERT_EQ(dictionary.Insert(3, Number(33)), 1);
  dictionary.Purge();
  // Purge passes the held value as the second argument and null as the first, under event 1, in
  // key order.
  EXPECT_EQ(events, (std::vector<Event>{{-1, 11, 1}, {-1, 22, 1}, {-1, 33, 1}}));
  EXPECT_EQ(dictionary.Keys(), (std::vector<uint32_t>{2}));
  ASSERT_EQ(dictionary.Remove(2), kept.values.front().get());

  Owned owned;
  GNotifyingDictionary silent;
  Fill(silent, owned, {{1, 11}});
  // With no callback to let pairs go, Purge keeps them, whereas a restore without one replaces
  // present values.
  silent.Purge();
  EXPECT_EQ(silent.Count(), 1u);
}

}  // namespace
