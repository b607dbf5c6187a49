/*
 * Tests the print pipeline's commands: their stored bytes, how they restore and refuse damaged
 * data, who owns what, and which operation each one calls on a peripheral. A stored command begins
 * with a marker word and its class id, followed by its id, serial number and state; the byte tests
 * build that by hand and the damage tests patch it at fixed offsets. Commands and states are
 * counted objects whose count is -1 while nobody holds them. Many tests pass new objects straight
 * to a command, a composite or a GCommandRef, which then looks after them.
 */
#include "pipeline/GCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PipelineDoubles.h"
#include "PipelineFiles.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/graphics/GGraphicComposite.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GDownloadHeaderCommand.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"

namespace pipeline::test {
namespace {

using CommandMaker = std::function<GCommand*()>;

// The zero in the middle shows that the length, not a terminator, decides how much is stored.
const uint8_t kThreeBytes[] = {'a', 0, 'z'};

// Gives back a new state that nobody holds yet; callers pass it straight to a command.
GState* StateWithValue(int32_t stateId, int16_t value) {
  auto* state = new GState(stateId);
  state->Add(new GValueAttribute(value, 12));
  return state;
}

// One command of every class, each with a state and fields away from their defaults.
std::vector<CommandMaker> EveryCommand(JobDriver* driver) {
  // These are makers rather than objects, so a command, and the state or children it takes over,
  // is built when the test reaches it.
  return {
      [driver] {
        return new GDocumentStart(OLWString(u"report"), OLCString("job 1"), OLWString(u"LPT1:"), driver,
                                  StateWithValue(246, 1), 3);
      },
      [] { return new GDocumentEnd(4); },
      [] { return new GPageStart(StateWithValue(256, 2), 5); },
      [] { return new GPageEnd(StateWithValue(256, 3), 6); },
      [] { return new GJobAbort(7); },
      [] { return new GErrorCommand(9, new GPageStart(nullptr, 1), 0); },
      [] { return new GErrorCommand(); },
      [] { return new GNoCommand(8); },
      [] { return new GNullCommand(10); },
      [] {
        auto* pass = new GPassThroughCommand(kThreeBytes, sizeof kThreeBytes, 767, 11);
        // Taking ownership replaces the borrowed pointer by a copy of the bytes that belongs to
        // the command.
        EXPECT_EQ(pass->TakeOwnership(), 1);
        return pass;
      },
      [] { return new GPassThroughCommand(nullptr, 0, 0, 0); },
      [] { return new GDownloadHeaderCommand(19, 13); },
      [] {
        auto* composite = new GCommandComposite(StateWithValue(256, 4), 14);
        composite->Add(new GPageStart(nullptr, 0));
        composite->Add(new GNullCommand(1));
        return composite;
      },
  };
}

// The inner block destroys the output stream before the sink is read, so nothing is left behind in
// it. The caller owns the object returned.
template <class Out, class In>
MPersistentObject* StreamRoundTrip(const MPersistentObject* object) {
  OLMemoryStreamBuf sink;
  {
    Out out(sink);
    OLSaveObject(out, object);
  }
  OLMemoryStreamBuf source(sink.Bytes());
  In in(source);
  return ReadPtrFromStream<MPersistentObject>(in);
}

// Equivalent; an error command is equivalent only with the very same failed command, so a
// restored one must hold an equivalent failed command and the same code instead.
void ExpectSameCommand(const MPersistentObject* restored, const MPersistentObject* original) {
  auto* error = dynamic_cast<const GErrorCommand*>(original);
  if (error == nullptr || error->FailedCommand() == nullptr) {
    EXPECT_TRUE(restored->IsEquivalentTo(original));
    EXPECT_TRUE(original->IsEquivalentTo(restored));
    return;
  }
  auto* restoredError = dynamic_cast<const GErrorCommand*>(restored);
  // ASSERT leaves this helper but not the calling test, so the caller carries on with its next
  // check.
  ASSERT_NE(restoredError, nullptr);
  EXPECT_EQ(restoredError->ErrorCode(), error->ErrorCode());
  ASSERT_NE(restoredError->FailedCommand(), nullptr);
  EXPECT_TRUE(restoredError->FailedCommand()->IsEquivalentTo(error->FailedCommand()));
}

class GCommandFileTest : public PipelineFileTest {
 protected:
  InstalledServices services_;
  FakeJobDriver driver_{0xCAFE};
  void SetUp() override {
    PipelineFileTest::SetUp();
    // A stored document start holds a driver handle, not a pointer. The driver must be in the
    // directory under that handle, or restoring would find none.
    services_.directory.drivers[driver_.Handle()] = &driver_;
  }
};

TEST_F(GCommandFileTest, EveryCommandRoundTripsThroughEveryFormWithItsStoredSize) {
  for (const CommandMaker& make : EveryCommand(&driver_)) {
    std::unique_ptr<GCommand> command(make());
    SCOPED_TRACE(command->ClassId());
    std::vector<uint8_t> bytes = Save(command.get());
    EXPECT_EQ(bytes.size(), command->RecursiveStoredSize());
    std::unique_ptr<MPersistentObject> fromFile(Restore<MPersistentObject>(bytes));
    ASSERT_NE(fromFile, nullptr);
    ExpectSameCommand(fromFile.get(), command.get());
    // Saving the restored object again must give identical bytes. That is stricter than
    // equivalence, as the serial number is among them.
    EXPECT_EQ(Save(fromFile.get()), bytes);
    std::unique_ptr<MPersistentObject> binary(StreamRoundTrip<OLBinaryOutStream, OLBinaryInStream>(command.get()));
    ASSERT_NE(binary, nullptr);
    ExpectSameCommand(binary.get(), command.get());
    std::unique_ptr<MPersistentObject> text(StreamRoundTrip<OLTextOutStream, OLTextInStream>(command.get()));
    ASSERT_NE(text, nullptr);
    ExpectSameCommand(text.get(), command.get());
  }
}

// The bytes of a command part with the nil object for a state.
std::vector<uint8_t> CommandPartWithoutState(uint16_t classId, uint32_t id, uint32_t serial) {
  std::vector<uint8_t> bytes;
  AppendWord(bytes, 0x8888);
  AppendShort(bytes, classId);
  // After the 4-byte marker and the 2-byte class id come four words, which puts the id at offset
  // 10 and the serial number at 14.
  for (uint32_t word : {1u, id, serial, 1u}) AppendWord(bytes, word);
  // 0xFFFF in place of a class id, followed by index 0, is the nil object. The part is 28 bytes
  // long.
  AppendShort(bytes, 0xFFFF);
  AppendWord(bytes, 0);
  return bytes;
}

// Reads groups of two digits and a space; the loop condition ends it cleanly at the trailing
// space. Letters other than hex digits must be replaced beforehand, since std::stoi throws on
// them.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Overwrites four bytes, low byte first. The vector must already reach to at + 4.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The commands that store nothing but version words, each level its own word: the plain
// ones over a command part with no state, the page and document ones over the state kind
// their level makes (the serial numbers of the command and its state are filled in).
TEST_F(GCommandFileTest, VersionOnlyCommandsAreStoredByteForByte) {
  for (auto* command : std::initializer_list<GCommand*>{new GJobAbort(7), new GNoCommand(8), new GNullCommand(10)}) {
    // The list holds plain pointers; each one gets its owner as the loop comes to it.
    std::unique_ptr<GCommand> owned(command);
    SCOPED_TRACE(command->ClassId());
    std::vector<uint8_t> expected = CommandPartWithoutState(command->ClassId(), command->Id(), command->SerialNumber());
    AppendWord(expected, 1);
    EXPECT_EQ(Save(command), expected);
  }
  struct Case {
    GCommand* command;
    std::string_view hex;
  };
  // The state follows the command part directly and begins with its class id, without a marker of
  // its own. Its id is f6 (246) for the document command and 00 01 (256) for the page commands.
  const Case cases[] = {
      {new GDocumentEnd(4),
       "88 88 00 00 c2 02 01 00 00 00 04 00 00 00 ss ss ss ss 01 00 00 00 f6 02 01 00 00 00 f6 00 00 00 tt tt tt tt "
       "01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 "},
      {new GPageStart(nullptr, 5),
       "88 88 00 00 c5 02 01 00 00 00 05 00 00 00 ss ss ss ss 01 00 00 00 f6 02 01 00 00 00 00 01 00 00 tt tt tt tt "
       "01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 "},
      {new GPageEnd(nullptr, 6),
       "88 88 00 00 c6 02 01 00 00 00 06 00 00 00 ss ss ss ss 01 00 00 00 f6 02 01 00 00 00 00 01 00 00 tt tt tt tt "
       "01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 "},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GCommand> owned(c.command);
    SCOPED_TRACE(c.command->ClassId());
    std::string hex(c.hex);
    for (char& digit : hex) {
      // The placeholders become zeros so that the text can be read as hex; the real serial numbers
      // are put in below.
      if (digit == 's' || digit == 't') digit = '0';
    }
    std::vector<uint8_t> expected = FromHex(hex);
    PutWord(expected, 14, c.command->SerialNumber());
    // The state begins at offset 22. Its class id takes 2 bytes, its version word 4 and its id 4,
    // which puts the serial number at 32.
    PutWord(expected, 32, c.command->GetState()->SerialNumber());
    EXPECT_EQ(Save(c.command), expected);
  }
}

TEST_F(GCommandFileTest, PassThroughAndErrorCommandsAreStoredByteForByte) {
  GPassThroughCommand pass(kThreeBytes, sizeof kThreeBytes, 788, 2);
  std::vector<uint8_t> expected = CommandPartWithoutState(GPassThroughCommand::kClassId, 2, pass.SerialNumber());
  AppendWord(expected, 1);
  // The byte count and the second number take 16 bits each, with the data right behind them. The
  // command only borrows its bytes here, which makes no difference to what is stored.
  AppendShort(expected, 3);
  AppendShort(expected, 788);
  expected.insert(expected.end(), std::begin(kThreeBytes), std::end(kThreeBytes));
  EXPECT_EQ(Save(&pass), expected);

  GErrorCommand error(5, nullptr, 0);
  expected = CommandPartWithoutState(GErrorCommand::kClassId, 0, error.SerialNumber());
  AppendWord(expected, 1);
  AppendShort(expected, 5);
  AppendWord(expected, 0);
  EXPECT_EQ(Save(&error), expected);
}

TEST_F(GCommandFileTest, ADocumentStartStoresItsDriverHandleAndFindsTheDriverAgain) {
  GDocumentStart with(OLWString(u"d"), OLCString(), OLWString(), &driver_, nullptr, 0);
  GDocumentStart without(OLWString(u"d"), OLCString(), OLWString(), nullptr, nullptr, 0);
  std::vector<uint8_t> withBytes = Save(&with);
  std::vector<uint8_t> withoutBytes = Save(&without);
  EXPECT_EQ(withBytes.size(), withoutBytes.size() + 4);
  // With a driver the command ends in the word 1 and then the handle, which accounts for the 4
  // extra bytes.
  std::vector<uint8_t> handleTail{1, 0, 0, 0};
  AppendWord(handleTail, 0xCAFE);
  EXPECT_EQ(std::vector<uint8_t>(withBytes.end() - 8, withBytes.end()), handleTail);

  std::unique_ptr<GDocumentStart> restored(Restore<GDocumentStart>(withBytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetDriver(), &driver_);
  // The driver is looked up while restoring. With the directory emptied, the same bytes still give
  // a command, just without a driver.
  services_.directory.drivers.clear();
  restored.reset(Restore<GDocumentStart>(withBytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetDriver(), nullptr) << "an unknown handle leaves the command without a driver";
}

// Each row starts from a sound saved command and changes as little as possible, so that the
// refusal can be put down to that one change.
TEST_F(GCommandFileTest, DamagedStoredCommandsAreRefusedAndNothingLeaks) {
  struct Damage {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
  };
  auto errorWithFlag = [this](uint8_t flag) {
    GErrorCommand error(5, nullptr, 0);
    std::vector<uint8_t> bytes = Save(&error);
    bytes.back() = flag;
    return bytes;
  };
  const std::vector<Damage> damages = {
      {"pass-through longer than its data",
       [this] {
         GPassThroughCommand pass(kThreeBytes, sizeof kThreeBytes, 788, 2);
         std::vector<uint8_t> bytes = Save(&pass);
         // The last seven bytes are the 16-bit count, the 16-bit number and three data bytes. This
         // sets the low byte of the count, so 255 bytes are promised and three follow.
         bytes[bytes.size() - 7] = 0xFF;
         return bytes;
       }},
      {"error command flag 2", [&] { return errorWithFlag(2); }},
      {"error command that says it holds a command and has none",
       [&] {
         std::vector<uint8_t> bytes = errorWithFlag(1);
         AppendShort(bytes, 0xFFFF);
         AppendWord(bytes, 0);
         return bytes;
       }},
      {"a page start whose state is no state",
       [this] {
         // A null command may carry any object as its state; relabelled as a page start
         // (which stores one more version word) it carries an attribute.
         GNullCommand carrier(nullptr, 0);
         carrier.SetState(new GValueAttribute(1, 256));
         std::vector<uint8_t> bytes = Save(&carrier);
         // The class id follows the four-byte marker, low byte first. Changing it makes the reader
         // take the same bytes for a command of another class.
         bytes[4] = static_cast<uint8_t>(GPageStart::kClassId);
         bytes[5] = static_cast<uint8_t>(GPageStart::kClassId >> 8);
         AppendWord(bytes, 1);
         return bytes;
       }},
      {"a no-command with a state",
       [this] {
         // A no-command and a null command store the same number of bytes, so here the new class
         // id is enough and no version word has to be added.
         GNullCommand carrier(StateWithValue(3, 1), 0);
         std::vector<uint8_t> bytes = Save(&carrier);
         bytes[4] = static_cast<uint8_t>(GNoCommand::kClassId);
         bytes[5] = static_cast<uint8_t>(GNoCommand::kClassId >> 8);
         return bytes;
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    EXPECT_EQ(Restore<MPersistentObject>(damage.bytes()), nullptr);
  }
}

TEST_F(GCommandFileTest, EveryCutOfAStoredCommandTreeIsRefused) {
  // The tree nests a command within a command within a composite, and has strings, a state and a
  // driver handle, so the cuts fall inside many kinds of fields.
  GCommandComposite tree(StateWithValue(256, 1), 1);
  tree.Add(new GErrorCommand(3, new GPassThroughCommand(kThreeBytes, 3, 767, 0), 0));
  tree.Add(new GDocumentStart(OLWString(u"x"), OLCString(), OLWString(u"y"), &driver_, nullptr, 0));
  std::vector<uint8_t> bytes = Save(&tree);
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(Restore<MPersistentObject>(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)), nullptr);
  }
  // The full length has to restore, or the refusals above would prove nothing about the cuts.
  std::unique_ptr<MPersistentObject> whole(Restore<MPersistentObject>(bytes));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(Save(whole.get()), bytes);
}

// Both composite kinds are saved with one good child, and the bytes are cut where that child
// begins. What is put there instead is first a reference to the composite itself, then an object
// that isn't allowed as a child.
TEST_F(GCommandFileTest, ACompositeThatHoldsItselfOrAForeignChildIsRefused) {
  struct Case {
    std::function<GCommand*()> make;
    uint16_t childClassId;
  };
  const std::vector<Case> cases = {
      {[] {
         auto* composite = new GCommandComposite();
         composite->Add(new GNullCommand(0));
         return composite;
       },
       GNullCommand::kClassId},
      {[] {
         auto* composite = new GGraphicComposite();
         composite->Add(new GPathGraphic(nullptr, 4));
         return composite;
       },
       GPathGraphic::kClassId},
  };
  for (const Case& row : cases) {
    std::unique_ptr<GCommand> composite(row.make());
    SCOPED_TRACE(composite->ClassId());
    std::vector<uint8_t> bytes = Save(composite.get());
    std::vector<uint8_t> childFrame;
    AppendShort(childFrame, row.childClassId);
    // The search starts behind the marker and the composite's own class id, so it looks for the
    // child's id in what follows.
    auto at = std::search(bytes.begin() + 6, bytes.end(), childFrame.begin(), childFrame.end());
    ASSERT_NE(at, bytes.end());
    // The child becomes a back reference to the composite itself (index 1).
    std::vector<uint8_t> cyclic(bytes.begin(), at);
    AppendShort(cyclic, 0xFFFF);
    AppendWord(cyclic, 1);
    EXPECT_EQ(Restore<MPersistentObject>(cyclic), nullptr);

    std::vector<uint8_t> foreign(bytes.begin(), at);
    GValueAttribute value(1, 1);
    std::vector<uint8_t> valueBytes = Save(&value);
    // Inside another object there is no marker word, so the first four bytes of the separately
    // saved value are left off.
    foreign.insert(foreign.end(), valueBytes.begin() + 4, valueBytes.end());
    EXPECT_EQ(Restore<MPersistentObject>(foreign), nullptr);
  }
}

TEST(GCommandRef, HoldsReleasesAndHandsBackAnUnheldCommand) {
  auto* command = new GNullCommand(0);
  GCommandRef first(command);
  {
    GCommandRef second(first);
    // The count runs one below the number of holders: -1 for none, 0 for one, 1 for two.
    EXPECT_EQ(command->RefCount(), 1);
  }
  EXPECT_EQ(command->RefCount(), 0);
  GCommand* handed = first.ReleaseWithoutDelete();
  EXPECT_EQ(handed, command);
  EXPECT_EQ(command->RefCount(), -1) << "the last holder left it unheld";
  EXPECT_FALSE(first);
  GCommandRef taken(handed);
  // Assigns the command that is already held. Letting go of it first would leave it with no holder
  // and delete it before it could be taken up again.
  taken = taken.Get();
  EXPECT_EQ(command->RefCount(), 0) << "assigning the same command changes nothing";
}

TEST(GCommandComposite, OnlyCommandsGoInAndOnlyRealEditsSetTheChangedFlag) {
  GCommandComposite composite;
  composite.Add(new GState(1));
  EXPECT_EQ(composite.Count(), 0);
  EXPECT_EQ(composite.Changed(), 0);
  GNullCommand stranger(0);
  // Removing a command that isn't a child returns null and must not set the changed flag.
  EXPECT_EQ(composite.Remove(&stranger), nullptr);
  EXPECT_EQ(composite.Changed(), 0);
  composite.Add(new GPageEnd(nullptr, 0));
  composite.AddFirst(new GPageStart(nullptr, 0));
  EXPECT_EQ(composite.Changed(), 1);
  std::unique_ptr<MCountedPtrIterator> children(composite.NewIterator());
  // A new iterator stands before the first child, so Advance() has to be called before Current().
  // The page start comes first although it was added second.
  ASSERT_TRUE(children->Advance());
  EXPECT_EQ(children->Current()->ClassId(), GPageStart::kClassId);
}

TEST(GCommandState, PageAndDocumentCommandsKeepOnlyStatesAndMarkThem) {
  GPageStart page(nullptr, 0);
  ASSERT_NE(page.GetState(), nullptr);
  EXPECT_EQ(page.GetState()->Id(), 256);
  MPersistentObject* before = page.GetState();
  page.SetState(new GValueAttribute(1, 1));
  EXPECT_EQ(page.GetState(), before) << "an attribute is no state: deleted, the old state kept";
  // A real state is accepted, but its id is overwritten: the 5 becomes the 256 that marks a page
  // state. Document commands use 246 in the same way.
  page.SetState(new GState(5));
  EXPECT_EQ(page.GetState()->Id(), 256);
  GDocumentEnd end(0);
  EXPECT_EQ(end.GetState()->Id(), 246);
  GNoCommand none(0);
  // A no-command takes no state at all, not even a real one.
  none.SetState(new GState(1));
  EXPECT_EQ(none.GetState(), nullptr);
}

TEST_F(GCommandFileTest, ATakenStateIsHandedOverUnheldAndTheCommandSavesNone) {
  GNullCommand command(StateWithValue(3, 1), 0);
  // The state comes back with count -1, which means that nobody holds it, so the unique_ptr can
  // delete it.
  std::unique_ptr<MPersistentObject> state(command.TakeState());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->RefCount(), -1);
  EXPECT_EQ(command.GetState(), nullptr);
  std::unique_ptr<GNullCommand> restored(Restore<GNullCommand>(Save(&command)));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetState(), nullptr);
}

TEST(GPassThroughCommand, CopiesBorrowAndOnlyTheOwnerFrees) {
  auto* pass = new GPassThroughCommand(kThreeBytes, 3, 767, 0);
  ASSERT_EQ(pass->TakeOwnership(), 1);
  const uint8_t* owned = pass->Data();
  EXPECT_NE(owned, kThreeBytes);
  { GPassThroughCommand copy(*pass); EXPECT_FALSE(copy.OwnsData()); }
  EXPECT_EQ(std::memcmp(pass->Data(), kThreeBytes, 3), 0);
  delete pass;
  // Both start with the same two bytes; it is the length that makes them differ.
  GPassThroughCommand shorter(kThreeBytes, 2, 767, 0);
  GPassThroughCommand longer(kThreeBytes, 3, 767, 0);
  EXPECT_FALSE(shorter.IsEquivalentTo(&longer));
}

TEST(GPassThroughCommand, DataBeyondSixteenBitsIsRefusedAndFailsItsExecution) {
  // 0x10000 is one more than a 16-bit length can hold, and cut to 16 bits it would be 0. The
  // command therefore refuses the data, keeping neither length nor pointer, and 0xFFFF is the
  // largest size accepted.
  std::vector<uint8_t> big(0x10000, 'x');
  auto* refused = new GPassThroughCommand(big.data(), big.size(), 767, 0);
  EXPECT_TRUE(refused->WasRefused());
  EXPECT_EQ(refused->Length(), 0);
  EXPECT_EQ(refused->Data(), nullptr);
  RecordingPeripheral peripheral;
  // The refusal shows when the command is put to the peripheral: an error command with its own
  // code comes back, and no operation has been called.
  GCommandRef result(peripheral.PutCommand(refused));
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), GPassThroughCommand::kDataTooLong);
  EXPECT_TRUE(peripheral.calls.empty());
  GPassThroughCommand largest(big.data(), 0xFFFF, 767, 0);
  EXPECT_FALSE(largest.WasRefused());
  EXPECT_EQ(largest.Length(), 0xFFFF);
}

TEST(GCommandExecute, EachCommandCallsItsOneOperation) {
  struct Row {
    std::function<GCommand*()> make;
    std::vector<std::string> calls;
  };
  const std::vector<Row> table = {
      {[] { return new GDocumentStart(0); }, {"StartDocument"}},
      {[] { return new GDocumentEnd(0); }, {"EndDocument"}},
      {[] { return new GPageStart(nullptr, 0); }, {"StartPage"}},
      {[] { return new GPageEnd(nullptr, 0); }, {"EndPage"}},
      {[] { return new GJobAbort(0); }, {"AbortJob"}},
      {[] { return new GPassThroughCommand(kThreeBytes, 3, 767, 0); }, {"PassThrough"}},
      {[] { return new GDownloadHeaderCommand(19, 0); }, {"DownloadHeader"}},
      {[] { return new GNullCommand(0); }, {}},
      {[] { return new GNoCommand(0); }, {}},
  };
  for (const Row& row : table) {
    // A new peripheral for each row, so the recorded calls belong to that one command. The null
    // command and the no-command succeed without calling anything.
    RecordingPeripheral peripheral;
    GCommandRef command(row.make());
    SCOPED_TRACE(command->ClassId());
    EXPECT_EQ(command->Execute(&peripheral), 0);
    EXPECT_EQ(peripheral.calls, row.calls);
  }
  RecordingPeripheral peripheral;
  GErrorCommand error(1, nullptr, 0);
  // Executing an error command counts as success itself: it returns 0 after passing the error on
  // to HandleError.
  EXPECT_EQ(error.Execute(&peripheral), 0);
  EXPECT_EQ(peripheral.calls, std::vector<std::string>{"HandleError"});
}

}  // namespace
}  // namespace pipeline::test
