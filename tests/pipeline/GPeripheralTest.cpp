/*
 * Tests the base behaviour of a link in the print chain through a recording subclass that notes
 * the calls made on it. A command that is put has its state merged into the peripheral's current
 * state, changed attributes are applied, the command is executed, and the command itself or an
 * error command comes back for the next link. Other tests cover composites, the cached graphic
 * state, parent links, and output channels that one peripheral owns and others borrow. The
 * file-based tests check the stored bytes, the restore and its refusal of damaged data.
 */
#include "pipeline/GPeripheral.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PipelineDoubles.h"
#include "PipelineFiles.h"
#include "model/core/GConfiguration.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/attributes/GState.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GPageStart.h"

namespace pipeline::test {
namespace {

using Calls = std::vector<std::string>;

// Puts the command and takes the answer into a holder, as a caller of the chain does.
GCommandRef PutOne(GPeripheral& peripheral, GCommand* command) { return GCommandRef(peripheral.PutCommand(command)); }

TEST(GPeripheralPutCommand, ASucceedingCommandComesBackItselfAndAFailingOneAsAnErrorCommand) {
  // Status 0 must bring back the very same object, and 5 an error command that carries both the
  // number and the failed command. given holds the command throughout, so the pointers stay
  // comparable.
  for (uint16_t status : {0, 5}) {
    SCOPED_TRACE(status);
    RecordingPeripheral peripheral;
    GCommandRef given(new StatusCommand(status));
    GCommandRef result = PutOne(peripheral, given.Get());
    if (status == 0) {
      EXPECT_EQ(result.Get(), given.Get());
      continue;
    }
    ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
    auto* error = static_cast<GErrorCommand*>(result.Get());
    EXPECT_EQ(error->ErrorCode(), 5);
    EXPECT_EQ(error->FailedCommand(), given.Get());
  }
}

TEST(GPeripheralPutCommand, AnUnheldFailingCommandLivesOnInsideTheErrorCommand) {
  RecordingPeripheral peripheral;
  // Nobody but the chain holds this command. Once PutOne returns, the error command's reference is
  // what keeps the pointer valid for the checks below, so result must stay in scope until the last
  // of them.
  auto* command = new StatusCommand(3);
  GCommandRef result = PutOne(peripheral, command);
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->FailedCommand(), command);
  EXPECT_EQ(command->executions, 1);
}

TEST(GPeripheralPutCommand, ErrorAndNoCommandsTravelWithoutMergeOrExecution) {
  RecordingPeripheral peripheral;
  auto* state = new GState(GPeripheral::kPageStateId);
  state->Add(new GValueAttribute(1, 40));
  GCommandRef noCommand(new GNoCommand());
  // The error command wraps a page start with a state of its own, so a merge that looked inside
  // would leave attribute 40 in the current state and the count would no longer be 0.
  GCommandRef error(new GErrorCommand(4, new GPageStart(state, 0), 0));
  for (const GCommandRef& command : {noCommand, error}) {
    EXPECT_EQ(PutOne(peripheral, command.Get()).Get(), command.Get());
  }
  EXPECT_TRUE(peripheral.calls.empty());
  EXPECT_EQ(peripheral.GetCurrentState()->Count(), 0) << "no state was merged";
}

TEST(GPeripheralPutCommand, ADisabledPeripheralReturnsTheSameCommandAndTouchesNothing) {
  RecordingPeripheral peripheral;
  peripheral.Disable();
  auto* child = new StatusCommand(0);
  GCommandRef composite(new GCommandComposite());
  composite->Add(child);
  composite->SetChanged(1);
  // Status 5 would turn into an error command if this were executed, and the state with id 9 would
  // be there to merge. Getting the same pointer back shows that the disabled peripheral did not
  // execute it.
  GCommandRef single(new StatusCommand(5, new GState(9), 0));
  for (const GCommandRef& command : {composite, single})
    EXPECT_EQ(PutOne(peripheral, command.Get()).Get(), command.Get());
  EXPECT_EQ(child->executions, 0);
  EXPECT_EQ(composite->Changed(), 1) << "not even the changed flag is cleared";
  EXPECT_EQ(peripheral.GetCurrentState()->Count(), 0);
}

// A failing child fails the whole composite: its error command comes back in place of
// the composite (a document replayed from spooled pages must not pass for printed), and
// the composite keeps its children as they were.
TEST(GPeripheralPutCommand, ACompositeStopsAtTheFirstErrorAndHandsItBack) {
  RecordingPeripheral peripheral;
  auto* first = new StatusCommand(0);
  auto* second = new StatusCommand(7);
  auto* third = new StatusCommand(0);
  GCommandRef composite(new GCommandComposite());
  for (StatusCommand* child : {first, second, third}) composite->Add(child);
  GCommandRef nested(new GCommandComposite());
  nested->Add(composite.Get());
  // The composite is put once directly and once inside nested, so the children before and at the
  // failure run twice while the third never runs. The error has to come up through both levels
  // with code 7 and must not be wrapped again on the way.
  for (const GCommandRef& put : {composite, nested}) {
    GCommandRef result = PutOne(peripheral, put.Get());
    ASSERT_NE(result.Get(), nullptr);
    ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), 7);
  }
  EXPECT_EQ(first->executions, 2);
  EXPECT_EQ(second->executions, 2);
  EXPECT_EQ(third->executions, 0);
  EXPECT_EQ(composite->Count(), 3) << "the error command was not put in";
}

// A peripheral that answers every page start with a no-command of its own.
class SwallowingPeripheral : public RecordingPeripheral {
 public:
  // Returns a different object from the one passed in, without a failure. That makes PutCommand's
  // answer differ from the child, which is what the composite has to notice.
  GCommandRef ExecuteCommand(const GCommandRef& command) override {
    if (command->ClassId() != GPageStart::kClassId) return RecordingPeripheral::ExecuteCommand(command);
    return GCommandRef(new GNoCommand());
  }
};

TEST(GPeripheralPutCommand, ACompositeChildThatCameBackAsAnotherCommandIsReplaced) {
  SwallowingPeripheral peripheral;
  GCommandRef composite(new GCommandComposite());
  composite->Add(new GPageStart(nullptr, 0));
  composite->Add(new StatusCommand(0));
  // Clears the flag after the two Adds, so the 1 expected below can come only from the
  // replacement. The page start must be gone and the no-command present, while the composite
  // itself comes back as the same object.
  composite->SetChanged(0);
  GCommandRef result = PutOne(peripheral, composite.Get());
  EXPECT_EQ(result.Get(), composite.Get());
  EXPECT_EQ(composite->Changed(), 1);
  EXPECT_NE(composite->FindByClassId(GNoCommand::kClassId), nullptr);
  EXPECT_EQ(composite->FindByClassId(GPageStart::kClassId), nullptr);
}

TEST(GPeripheralFindState, TheGraphicStateIsMadeOnceAndThenCached) {
  RecordingPeripheral peripheral;
  MPersistentObject* first = peripheral.FindState(GPeripheral::kGraphicStateId);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ClassId(), GState::kClassId);
  EXPECT_EQ(first->Id(), GPeripheral::kGraphicStateId);
  // The second request gives the same pointer, and the count of 1 shows that the state was put
  // into the current state once. Id 77 has no state of its own here, so the current state itself
  // is the answer.
  EXPECT_EQ(peripheral.FindState(GPeripheral::kGraphicStateId), first);
  EXPECT_EQ(peripheral.GetCurrentState()->Count(), 1);
  EXPECT_EQ(peripheral.FindState(77), peripheral.GetCurrentState()) << "other ids answer the current state";
}

TEST(GPeripheralFindState, ACachedStateReplacedByAMergeStaysUsable) {
  RecordingPeripheral peripheral;
  auto* bundle = new GGraphicBundle();
  bundle->Add(new GValueAttribute(1, 10));
  peripheral.GetCurrentState()->Add(bundle);
  // This call fills the cache with the first bundle. Without it, the later part of the test would
  // not show whether the cache is renewed when a merge replaces what it points to.
  ASSERT_EQ(peripheral.FindState(GPeripheral::kGraphicStateId), bundle);
  // A peripheral-state command whose bundle differs takes the cached bundle's place.
  auto* replacement = new GGraphicBundle();
  replacement->Add(new GValueAttribute(2, 10));
  // The outer state carries the peripheral state's id, so its content is merged at the top level,
  // where the cached bundle sits. Value 2 against value 1 for attribute 10 makes the bundles
  // differ, and the new one takes the place of the old.
  auto* whole = new GState(GPeripheral::kPeripheralStateId);
  whole->Add(replacement);
  GCommandRef replacing(new StatusCommand(0, whole, 0));
  (void)PutOne(peripheral, replacing.Get());
  ASSERT_EQ(peripheral.GetCurrentState()->FindById(GPeripheral::kGraphicStateId), replacement);
  // Attribute 11 is merged into the graphic state found through the cache. It must arrive in
  // replacement; a cache still pointing to the first bundle would send it to an object that is no
  // longer part of the current state.
  auto* graphic = new GState(GPeripheral::kGraphicStateId);
  graphic->Add(new GValueAttribute(3, 11));
  GCommandRef drawing(new StatusCommand(0, graphic, 0));
  (void)PutOne(peripheral, drawing.Get());
  EXPECT_EQ(peripheral.FindState(GPeripheral::kGraphicStateId), replacement) << "the cache follows the merge";
  EXPECT_NE(replacement->FindById(11), nullptr);
}

TEST(GPeripheralApply, AChangedTransformReappliesTheWholeGraphicStateAfterItself) {
  RecordingPeripheral peripheral;
  auto* state = new GState(GPeripheral::kGraphicStateId);
  auto* transform = new GTransformAttribute();
  transform->SetId(20);
  state->Add(new GValueAttribute(1, 10));
  state->Add(transform);
  state->Add(new GValueAttribute(2, 30));
  GCommandRef command(new StatusCommand(0, state, 0));
  (void)PutOne(peripheral, command.Get());
  // Attribute 10 was added before the transform but is applied after it, because a new transform
  // calls for the other graphic attributes to be set again. The transform goes first, and each
  // attribute is applied exactly once.
  EXPECT_EQ(peripheral.calls, (Calls{"SetTransform:20", "SetValueAttribute:10", "SetValueAttribute:30"}));
}

TEST(GPeripheralApply, ACommandThatChangesOneAttributeAppliesExactlyThatOne) {
  RecordingPeripheral peripheral;
  auto* kept = new GValueAttribute(1, 10);
  auto* first = new GState(GPeripheral::kPageStateId);
  first->Add(kept);
  first->Add(new GValueAttribute(2, 30));
  GCommandRef firstCommand(new StatusCommand(0, first, 0));
  (void)PutOne(peripheral, firstCommand.Get());
  // The first command applied both attributes; its calls are dropped so that only the second
  // command's remain. Attribute 10 is the same object in both states and is not applied again,
  // while 30 goes from value 2 to 3 and is.
  peripheral.calls.clear();

  auto* second = new GState(GPeripheral::kPageStateId);
  second->Add(kept);
  second->Add(new GValueAttribute(3, 30));
  GCommandRef secondCommand(new StatusCommand(0, second, 0));
  (void)PutOne(peripheral, secondCommand.Get());
  EXPECT_EQ(peripheral.calls, (Calls{"SetValueAttribute:30"}));
}

// A chain as a job driver drives it: each peripheral's answer goes to the next.
GCommandRef PutThrough(std::vector<std::unique_ptr<RecordingPeripheral>>& chain, GCommand* command) {
  GCommandRef current(command);
  // current holds each answer until the next peripheral has taken it, so a command without another
  // owner survives the step from one link to the next.
  for (auto& peripheral : chain) current = PutOne(*peripheral, current.Get());
  return current;
}

TEST(GPeripheralChain, AnErrorTravelsToTheEndAndLaterPeripheralsDoNotExecute) {
  std::vector<std::unique_ptr<RecordingPeripheral>> chain;
  for (int i = 0; i < 3; ++i) chain.push_back(std::make_unique<RecordingPeripheral>());
  // The middle peripheral fails with 9. It still records the call, since the failure comes from
  // executing the command, and the third records nothing because it receives an error command.
  chain[1]->failWith["StartPage"] = 9;
  auto* page = new GPageStart(nullptr, 0);
  GCommandRef result = PutThrough(chain, page);
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), 9);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->FailedCommand(), page);
  EXPECT_EQ(chain[0]->calls, Calls{"StartPage"});
  EXPECT_EQ(chain[1]->calls, Calls{"StartPage"});
  EXPECT_TRUE(chain[2]->calls.empty());

  chain[1]->failWith.clear();
  // The call lists are not cleared, so the single StartPage in chain[1] is the one from the first
  // run. The page start passes it unchanged and becomes the first call in chain[2].
  chain[1]->Disable();
  GCommandRef passed = PutThrough(chain, new GPageStart(nullptr, 0));
  EXPECT_EQ(passed->ClassId(), GPageStart::kClassId);
  EXPECT_EQ(chain[1]->calls, Calls{"StartPage"}) << "the disabled peripheral was passed by";
  EXPECT_EQ(chain[2]->calls, Calls{"StartPage"});
}

TEST(GPeripheralState, ResetCopiesTheDefaultStateAndTakeLeavesAnEmptyOne) {
  RecordingPeripheral peripheral;
  peripheral.GetDefaultState()->Add(new GValueAttribute(4, 50));
  peripheral.Disable();
  // Reset enables the peripheral again and fills the current state with copies of the defaults.
  // Attribute 50 is found in both but at different addresses, so later merges do not change the
  // defaults.
  peripheral.Reset();
  EXPECT_TRUE(peripheral.IsEnabled());
  ASSERT_NE(peripheral.GetCurrentState()->FindById(50), nullptr);
  EXPECT_NE(peripheral.GetCurrentState()->FindById(50), peripheral.GetDefaultState()->FindById(50));
  EXPECT_EQ(peripheral.GetCurrentState()->Id(), GPeripheral::kPeripheralStateId);

  // The caller owns what the Take calls return. The peripheral goes on with an empty current
  // state, and after the attributes are taken it still has a GConfiguration to offer.
  std::unique_ptr<MPersistentObject> taken(peripheral.TakeCurrentState());
  EXPECT_EQ(taken->Count(), 1);
  EXPECT_EQ(peripheral.GetCurrentState()->Count(), 0);
  std::unique_ptr<MPersistentObject> attributes(peripheral.TakeAttributes());
  EXPECT_EQ(peripheral.GetAttributes()->ClassId(), GConfiguration::kClassId);
}

TEST(GPeripheralParents, RemovingAnAbsentParentChangesNothingAndDuplicatesStay) {
  RecordingPeripheral child;
  RecordingPeripheral parent;
  RecordingPeripheral stranger;
  child.AddParent(&parent);
  child.AddParent(&parent);
  child.RemoveParent(&stranger);
  EXPECT_EQ(child.Parents().size(), 2u);
  // Each call takes out one entry, so a parent added twice has to be removed twice: the list goes
  // from 2 to 1 here. Removing the stranger left both entries in place.
  child.RemoveParent(&parent);
  EXPECT_EQ(child.Parents().size(), 1u);
}

TEST(GPeripheralParents, ACycleOfParentsEndsTheChangeNotice) {
  RecordingPeripheral first;
  RecordingPeripheral second;
  first.AddParent(&second);
  second.AddParent(&first);
  first.AddParent(&first);
  // first and second are each other's parent, and first is also its own. Nothing is compared
  // afterwards: the test passes if ChildChanged and Reset return, where a notice that followed
  // parents without a stop would never end.
  first.ChildChanged(&first);
  first.Reset();
  SUCCEED();
}

TEST(GPeripheralJob, TheJobStateFollowsTheJobCommandsAndAbortLeavesABorrowedChannelAlone) {
  InstalledServices services;
  FakeJobDriver driver(0x1234);
  RecordingPeripheral owner;
  RecordingPeripheral borrower;
  GDocumentStart start(OLWString(u"doc"), OLCString("job"), OLWString(u"LPT1:"), &driver, nullptr, 0);
  ASSERT_EQ(owner.OpenChannelFor(&start), 0);
  // The first call opened the channel and left it in the start command, so the second peripheral
  // finds it there and only borrows it. The opener was therefore asked for LPT1: once, although
  // two peripherals use the channel.
  ASSERT_EQ(borrower.OpenChannelFor(&start), 0);
  EXPECT_TRUE(owner.HoldsOwnChannel());
  EXPECT_FALSE(borrower.HoldsOwnChannel());
  EXPECT_EQ(borrower.HeldChannel(), owner.HeldChannel());
  EXPECT_EQ(services.opener.requested, std::vector<std::u16string>{u"LPT1:"});
  auto* channel = services.opener.last;
  EXPECT_EQ(channel->CurrentState(), GOutputChannel::kDocumentOpen);

  GCommandRef page(new GPageStart(nullptr, 0));
  (void)PutOne(borrower, page.Get());
  EXPECT_TRUE(borrower.IsInPage());
  // The same abort goes to both. On the borrower it ends the document and page flags but not the
  // channel; only on the owner does the channel's state change to aborted.
  GCommandRef abort(new GJobAbort());
  (void)PutOne(borrower, abort.Get());
  EXPECT_FALSE(borrower.IsInDocument() || borrower.IsInPage());
  EXPECT_EQ(channel->CurrentState(), GOutputChannel::kDocumentOpen) << "only the owner aborts the channel";
  (void)PutOne(owner, abort.Get());
  EXPECT_EQ(channel->CurrentState(), GOutputChannel::kAborted);
}

TEST(GPeripheralJob, AChannelThatCannotBeOpenedGives601) {
  FakeJobDriver driver(1);
  GDocumentStart start(OLWString(u"doc"), OLCString("job"), OLWString(u"FILE:"), &driver, nullptr, 0);
  RecordingPeripheral peripheral;
  // Runs before InstalledServices is created, because from then on a port opener is there.
  EXPECT_EQ(peripheral.OpenChannelFor(&start), GPeripheral::kChannelNotOpened) << "no port opener installed";
  InstalledServices services;
  // The first pass has an opener that gives no channel, the second one that gives a channel which
  // is not open. Both end with the same error, and the start command must not keep a channel that
  // is of no use.
  for (bool opens : {false, true}) {
    services.opener.opens = opens;
    services.opener.channelsOpen = false;
    EXPECT_EQ(peripheral.OpenChannelFor(&start), GPeripheral::kChannelNotOpened);
    EXPECT_EQ(start.GetChannel(), nullptr);
  }
  // After the loop opens is still true, and channelsOpen is set again below, so the missing job
  // driver is the one thing left that can fail.
  GDocumentStart withoutDriver(OLWString(u"doc"), OLCString(), OLWString(u"FILE:"), nullptr, nullptr, 0);
  services.opener.channelsOpen = true;
  EXPECT_EQ(peripheral.OpenChannelFor(&withoutDriver), GPeripheral::kChannelNotOpened);
}

// Jobs at the same time each reach their own output: a job driver's own port opener opens
// its job's channel, and the process's serves only drivers that have none.
TEST(GPeripheralJob, AJobDriversOwnPortOpenerOpensItsJobsChannel) {
  InstalledServices services;
  MemoryPortOpener own;
  FakeJobDriver withOwn(1);
  withOwn.portOpener = &own;
  FakeJobDriver withoutOwn(2);
  GDocumentStart ownJob(OLWString(u"doc"), OLCString("job"), OLWString(u"FILE:"), &withOwn, nullptr, 0);
  GDocumentStart otherJob(OLWString(u"doc"), OLCString("job"), OLWString(u"LPT1:"), &withoutOwn, nullptr, 0);
  RecordingPeripheral first;
  RecordingPeripheral second;
  ASSERT_EQ(first.OpenChannelFor(&ownJob), 0);
  ASSERT_EQ(second.OpenChannelFor(&otherJob), 0);
  // Each start command must hold the channel from its own opener, and each opener must have seen
  // only its own port name.
  EXPECT_EQ(ownJob.GetChannel(), own.last);
  EXPECT_EQ(otherJob.GetChannel(), services.opener.last);
  EXPECT_EQ(own.requested, std::vector<std::u16string>{u"FILE:"});
  EXPECT_EQ(services.opener.requested, std::vector<std::u16string>{u"LPT1:"});

  // An own opener that opens nothing fails its job; the process's is not asked instead.
  own.opens = false;
  GDocumentStart refused(OLWString(u"doc"), OLCString("job"), OLWString(u"FILE:"), &withOwn, nullptr, 0);
  RecordingPeripheral third;
  EXPECT_EQ(third.OpenChannelFor(&refused), GPeripheral::kChannelNotOpened);
  // Still the one request from the second job, so the refusal did not fall back to the opener of
  // the process.
  EXPECT_EQ(services.opener.requested.size(), 1u);
}

class GPeripheralChannelFileTest : public PipelineFileTest {};

TEST_F(GPeripheralChannelFileTest, AJobWritesThroughAFileChannelOpenedForIt) {
  InstalledServices services;
  // With a path set, the opener gives a channel that writes to that file instead of to memory.
  services.opener.filePath = path_;
  FakeJobDriver driver(2);
  RecordingPeripheral peripheral;
  GDocumentStart start(OLWString(u"doc"), OLCString("job"), OLWString(u"FILE:"), &driver, nullptr, 0);
  ASSERT_EQ(peripheral.OpenChannelFor(&start), 0);
  GOutputChannel* channel = start.GetChannel();
  ASSERT_NE(channel, nullptr);
  uint32_t written = 0;
  // No StartDocument is needed here, because OpenChannelFor already leaves the channel with an
  // open document.
  EXPECT_EQ(channel->WriteText(OLCString("page one"), written), 0);
  EXPECT_EQ(channel->Close(), 0);
  peripheral.Reset();  // the owner deletes the channel, which closes the file
  const std::vector<uint8_t> bytes = FileBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "page one");
}

TEST(GPeripheral, ThePageScaleIsOneAndTheModeWordStays) {
  RecordingPeripheral peripheral;
  int32_t mode = 3;
  // mode is passed by address and could be changed by the call, so the test sets it to 3 and
  // checks it afterwards.
  GPeripheral::PageScale scale = peripheral.GetPageScale(nullptr, nullptr, 1, &mode);
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_EQ(scale.y, 1.0f);
  EXPECT_EQ(mode, 3);
  EXPECT_TRUE(peripheral.CanScalePages());
}

class GPeripheralFileTest : public PipelineFileTest {};

TEST_F(GPeripheralFileTest, ABarePeripheralIsStoredByteForByteAndRestoresIdle) {
  RecordingPeripheral peripheral(7);
  peripheral.SetName(OLCString("ab"));
  peripheral.GetDefaultState()->Add(new GValueAttribute(4, 50));
  // Reset copies attribute 50 into the current state, so both states have content to store. The
  // in-page flag is set to show below that it does not survive the restore.
  peripheral.Reset();
  peripheral.SetInPage();
  std::vector<uint8_t> bytes = Save(&peripheral);
  EXPECT_EQ(bytes.size(), peripheral.RecursiveStoredSize());

  // Only the start and the end of the data are compared byte for byte; the states between them are
  // covered by the size check and the restore. The 7 is the id given to the constructor, and the
  // serial number is read from the object because it is not fixed.
  std::vector<uint8_t> head;
  AppendWord(head, 0x8888);
  AppendShort(head, RecordingPeripheral::kClassId);
  for (uint32_t word : {1u, 7u, static_cast<uint32_t>(peripheral.SerialNumber()), 1u, 1u, 1u}) AppendWord(head, word);
  AppendShort(head, GState::kClassId);
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);

  // The parent list is a colon and a count of 0. The name follows as its length 2 and two
  // characters, then three words: 1 + 4 + 4 + 2 + 12 = 23 bytes.
  std::vector<uint8_t> tail{':'};
  AppendWord(tail, 0);
  AppendWord(tail, 2);
  tail.push_back('a');
  tail.push_back('b');
  for (uint32_t word : {64u, 6u, 2u}) AppendWord(tail, word);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);

  std::unique_ptr<RecordingPeripheral> restored(Restore<RecordingPeripheral>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_FALSE(restored->IsInPage());
  EXPECT_TRUE(restored->IsEnabled());
  EXPECT_EQ(restored->GetName(), OLCString("ab"));
  EXPECT_NE(restored->GetCurrentState()->FindById(50), nullptr);
  // The original is still in its page while the restored one is idle, so it is set idle before the
  // two are compared.
  peripheral.SetIdle();
  EXPECT_TRUE(restored->IsEquivalentTo(&peripheral));
}

TEST_F(GPeripheralFileTest, AParentStoredEarlierInTheGraphIsFoundAgain) {
  GConfiguration model(1);
  auto* parent = new RecordingPeripheral(1);
  auto* child = new RecordingPeripheral(2);
  child->AddParent(parent);
  // The parent is added before the child and so is stored first. When the child's list is read,
  // its entry can then refer to an object that has already been restored.
  model.Add(parent);
  model.Add(child);
  std::vector<uint8_t> bytes = Save(&model);
  EXPECT_EQ(bytes.size(), model.RecursiveStoredSize());
  std::unique_ptr<GConfiguration> restored(Restore<GConfiguration>(bytes));
  ASSERT_NE(restored, nullptr);
  auto* restoredParent = dynamic_cast<RecordingPeripheral*>(restored->FindById(1));
  auto* restoredChild = dynamic_cast<RecordingPeripheral*>(restored->FindById(2));
  ASSERT_NE(restoredChild, nullptr);
  ASSERT_EQ(restoredChild->Parents().size(), 1u);
  // The entry has to be the very object found under id 1 in the restored model, neither a second
  // copy nor the parent from before the save.
  EXPECT_EQ(restoredChild->Parents()[0], restoredParent);
}

TEST_F(GPeripheralFileTest, DamagedParentListsFailTheRestoreCleanly) {
  RecordingPeripheral lone(3);
  const std::vector<uint8_t> good = Save(&lone);
  // Counted from the end: 1 for the tag, 4 for the count, 4 for the length of the empty name and
  // 12 for three words make 21. A change to the stored tail has to be followed here; the check
  // below notices a wrong position.
  const size_t tagAt = good.size() - 21;  // tag, count, empty name, three add-on words
  ASSERT_EQ(good[tagAt], ':');
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> damages;
  for (uint8_t tag : {uint8_t{'@'}, uint8_t{'X'}}) {
    std::vector<uint8_t> bytes = good;
    bytes[tagAt] = tag;
    damages.push_back({"list tag", bytes});
  }
  std::vector<uint8_t> hugeCount = good;
  // The count takes the four bytes after the tag, and this is the last of them. The list was
  // empty, so the data holds no entry to match the new count.
  hugeCount[tagAt + 4] = 0x7F;
  damages.push_back({"a count beyond the data", hugeCount});
  // A parent stored whole instead of by reference: the list would own nothing of it.
  std::vector<uint8_t> whole(good.begin(), good.begin() + tagAt + 1);
  AppendWord(whole, 1);
  RecordingPeripheral stranger(4);
  std::vector<uint8_t> strangerBytes = Save(&stranger);
  // The count is now 1 and a complete peripheral follows as the entry. Its first 4 bytes, the word
  // that opens saved data, are left out because this is the middle of a stream. The rest of the
  // good data continues after the old count, at tagAt + 5.
  whole.insert(whole.end(), strangerBytes.begin() + 4, strangerBytes.end());
  whole.insert(whole.end(), good.begin() + tagAt + 5, good.end());
  damages.push_back({"a parent stored whole", whole});
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    EXPECT_EQ(Restore<RecordingPeripheral>(damage.bytes), nullptr);
  }
  // The undamaged bytes still restore after all the failures, so it was the damage that was
  // refused, and a failed restore does not spoil a later one.
  std::unique_ptr<RecordingPeripheral> again(Restore<RecordingPeripheral>(good));
  EXPECT_NE(again, nullptr);
}

TEST(GPeripheral, AssignmentSharesTheStatesAndLetsGoOfAnOwnedChannel) {
  InstalledServices services;
  FakeJobDriver driver(3);
  RecordingPeripheral target;
  GDocumentStart start(OLWString(u"doc"), OLCString(), OLWString(u"LPT1:"), &driver, nullptr, 0);
  ASSERT_EQ(target.OpenChannelFor(&start), 0);
  // The target owns a channel and is in a document before the assignment, so the checks for no
  // channel and no document below have something to undo.
  target.SetInDocument();
  RecordingPeripheral source(5);
  source.SetName(OLCString("source"));
  target = source;
  // The pointers are equal, so a merge into one peripheral's current state is seen by the other as
  // well. DeepCopy is the way to get separate states.
  EXPECT_EQ(target.GetCurrentState(), source.GetCurrentState());
  EXPECT_EQ(target.GetName(), OLCString("source"));
  EXPECT_EQ(target.HeldChannel(), nullptr);
  EXPECT_FALSE(target.IsInDocument());
  EXPECT_TRUE(target.IsEquivalentTo(&source));
}

TEST(GPeripheral, ADeepCopyOwnsItsStatesAndAPlainCopySharesThem) {
  RecordingPeripheral peripheral;
  peripheral.GetCurrentState()->Add(new GValueAttribute(1, 60));
  RecordingPeripheral shared(peripheral);
  EXPECT_EQ(shared.GetCurrentState(), peripheral.GetCurrentState());
  std::unique_ptr<MPersistentObject> deep(peripheral.DeepCopy());
  auto* copy = dynamic_cast<RecordingPeripheral*>(deep.get());
  ASSERT_NE(copy, nullptr);
  // A different state object with equal content: the pointers differ, yet the copy is equivalent
  // to the peripheral it came from. The caller owns the copy.
  EXPECT_NE(copy->GetCurrentState(), peripheral.GetCurrentState());
  EXPECT_TRUE(copy->IsEquivalentTo(&peripheral));
}

}  // namespace
}  // namespace pipeline::test
