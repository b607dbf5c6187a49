// The UI context's change machinery without windows: views, change records, the
// propagation loop, undo, change sets, and the UI state the context adds to settings.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "UITestSheet.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "ui/context/GSheetActions.h"
#include "support/WorldTest.h"
#include "ui/context/GUIContext.h"

namespace ui::test {
namespace {

// Drives a GUIContext over a test sheet, with scripted rules standing where a dialog's rules would
// be. Writes go through attribute views, which leave change records in the context.
// PropagateChanges then hands those records to the rules round by round, and a write made by a
// rule can start another round. The tests read the result from the sheet's values, the records
// that remain and the rules' own counts. Most tests call BeginChange before they write, as a
// user's change would.
constexpr int32_t kStateA = 0x40000200;

// A rule that runs a test's function on every Apply and counts its calls.
class ScriptedRule : public GConstraintRule {
 public:
  using Body = std::function<void(ScriptedRule&, const GChangeList&, int)>;
  // The body is handed the rule itself, so a test can reach the inherited helpers and the context
  // from a lambda.
  ScriptedRule(GUIContext* context, Body body) : GConstraintRule(context), body_(std::move(body)) {}
  // The base Reset is replaced by a count: one propagation resets a rule once, however many rounds
  // of Apply follow.
  void Reset() override { ++resets; }
  void Apply(const GChangeList& changes, int force) override {
    // Counting and storing come before the body, so an Apply entered again from inside the body
    // would show up here as well.
    ++applies;
    seen.push_back(changes);
    body_(*this, changes, force);
  }
  using GConstraintRule::Context;

  int resets = 0;
  int applies = 0;
  std::vector<GChangeList> seen;

 private:
  Body body_;
};

class GUIContextTest : public plat::test::WorldTest {
 protected:
  // Hands the rule to the context and returns a reference to it. Moving the unique_ptr leaves the
  // rule object where it is, so the reference taken before the move stays good while the context
  // keeps the rule.
  ScriptedRule& AddRule(ScriptedRule::Body body) {
    auto rule = std::make_unique<ScriptedRule>(&context_, std::move(body));
    ScriptedRule& kept = *rule;
    context_.AddRule(std::move(rule));
    return kept;
  }
  // Reads a UI state value, or -1 when there is none. A test must therefore not store -1 if it
  // wants to tell the two apart.
  int16_t State(int32_t id) {
    int value = -1;
    return context_.StateView().GetValue(id, &value) != 0 ? static_cast<int16_t>(value) : -1;
  }

  // The sheet must be declared before the context: members are destroyed in reverse order, and the
  // context still takes its UI state out of the sheet's settings when it goes.
  TestSheet sheet_;
  GUIContext context_{sheet_};
};

TEST_F(GUIContextTest, AWriteRecordsTheOldValueAndAnEqualWriteRecordsNothing) {
  context_.BeginChange(nullptr);
  GAttributeView settings = context_.SettingsView();
  // The result tells whether the value exists, not whether it changed: an equal write returns 1,
  // while the unknown id 9999 below returns 0.
  EXPECT_EQ(settings.SetValue(kCopiesId, 1), 1);  // equal
  EXPECT_EQ(settings.HasChanged(kCopiesId), 0);
  ScriptedRule& rule = AddRule([](ScriptedRule&, const GChangeList&, int) {});
  // Without force and without a record there is no round at all, so not even Reset is called.
  context_.PropagateChanges(0);
  EXPECT_EQ(rule.applies, 0);
  EXPECT_EQ(rule.resets, 0);

  EXPECT_EQ(settings.SetValue(kCopiesId, 5), 1);
  EXPECT_EQ(sheet_.Value(kCopiesId), 5);
  EXPECT_EQ(settings.HasChanged(kCopiesId), 1);
  context_.PropagateChanges(0);
  EXPECT_EQ(rule.resets, 1);
  ASSERT_EQ(rule.applies, 1);
  EXPECT_EQ(rule.seen[0], GChangeList{kCopiesId});
  EXPECT_EQ(settings.SetValue(9999, 1), 0);  // no such value
}

TEST_F(GUIContextTest, ReadOnlyViewsRefuseEveryWrite) {
  // The third view wraps the same live settings that SettingsView writes to; only its last
  // argument makes it refuse.
  for (GAttributeView view : {context_.DeviceView(), context_.DefaultSettingsView(),
                              GAttributeView(sheet_.Settings(), &context_, true)}) {
    EXPECT_EQ(view.SetValue(kCopiesId, 7), 0);
    EXPECT_EQ(view.SetString(kNameId, "Other"), 0);
    // The value comes first and the id second, so the check that follows looks for id 7777.
    EXPECT_EQ(view.AddValue(3, 7777), 0);
    EXPECT_EQ(view.Exists(7777), 0);
  }
  EXPECT_EQ(sheet_.Value(kCopiesId), 1);
  context_.PropagateChanges(0);
  EXPECT_EQ(context_.FindChangeRecord(kCopiesId, {}), 0);
}

TEST_F(GUIContextTest, FirstWriteOfAUIStateValueIsNotRecordedALaterChangeIs) {
  context_.BeginChange(nullptr);
  ScriptedRule& rule = AddRule([](ScriptedRule& self, const GChangeList&, int) {
    self.RaiseStateToAtLeast(kStateA, 0);
  });
  // If creating the state were recorded, it would start a second round and the count would be 2.
  context_.PropagateChanges(1);  // creates the state with 0: one forced round only
  EXPECT_EQ(rule.applies, 1);
  EXPECT_EQ(State(kStateA), 0);
  EXPECT_EQ(context_.FindChangeRecord(kStateA, {}), 0);

  GAttributeView state = context_.StateView();
  EXPECT_EQ(state.SetValue(kStateA + 1, 4), 1);  // created, not recorded
  EXPECT_EQ(context_.FindChangeRecord(kStateA + 1, {}), 0);
  EXPECT_EQ(state.SetValue(kStateA, 1), 1);  // a change: recorded, starts a round
  EXPECT_EQ(context_.FindChangeRecord(kStateA, {}), 1);
  context_.PropagateChanges(0);
  // Exactly one more round: the rule asks for at least 0, which the stored 1 already meets, so it
  // writes nothing new.
  EXPECT_EQ(rule.applies, 2);
  EXPECT_EQ(rule.seen.back(), GChangeList{kStateA});
}

TEST_F(GUIContextTest, StatesOnlyRiseWithinOnePropagation) {
  context_.BeginChange(nullptr);
  // The lower request comes second on purpose: a plain write would leave 1. Because requests only
  // raise a state, their order does not matter.
  AddRule([](ScriptedRule& self, const GChangeList&, int) {
    self.RaiseStateToAtLeast(kStateA, 2);
    self.RaiseStateToAtLeast(kStateA, 1);
  });
  context_.PropagateChanges(1);
  EXPECT_EQ(State(kStateA), 2);
}

TEST_F(GUIContextTest, ARuleThatNeverSettlesStopsAfter101Rounds) {
  context_.BeginChange(nullptr);
  // Each round turns 0 into 1 or 1 into 0, so every round writes a different value and queues the
  // next. Only the limit on rounds ends the loop.
  ScriptedRule& rule = AddRule([](ScriptedRule& self, const GChangeList&, int) {
    GAttributeView settings = self.Context()->SettingsView();
    int duplex = 0;
    (void)settings.GetValue(kDuplexId, &duplex);
    (void)settings.SetValue(kDuplexId, static_cast<int16_t>(1 - duplex));
  });
  context_.PropagateChanges(1);
  EXPECT_EQ(rule.resets, 1);
  EXPECT_EQ(rule.applies, 101);
  // What the 101st round queued is dropped: a new propagation has nothing to do.
  context_.PropagateChanges(0);
  EXPECT_EQ(rule.applies, 101);
}

// A forced propagation with nothing the user changed (a page shown) asks no question and
// resolves as OK would; one that ends a user's change (the sheet was dirty) still asks.
TEST_F(GUIContextTest, OnlyAForcedPropagationWithoutAUserChangeIsSilent) {
  std::vector<bool> answers;
  AddRule([&](ScriptedRule& self, const GChangeList&, int) { answers.push_back(self.ConfirmConflict(5102)); });
  auto& boxes = plat::Current<plat::MessageBoxLog>();
  // No value was written and no change begun, so the rule gets its yes without a box.
  context_.PropagateChanges(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(boxes.Shown().empty());

  context_.BeginChange(nullptr);
  ASSERT_EQ(context_.SettingsView().SetValue(kCopiesId, 4), 1);
  // The answer has to be queued before the propagation, because the box is asked for inside it.
  boxes.Expect(IDCANCEL);
  context_.PropagateChanges(1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].type, MB_OKCANCEL | MB_ICONINFORMATION);
  EXPECT_EQ(answers.back(), false);
  // Cancel does more than return false to the rule: the copies written as 4 are back at 1 when the
  // propagation returns.
  EXPECT_EQ(sheet_.Value(kCopiesId), 1);  // undone
}

TEST_F(GUIContextTest, NestedPropagationReturnsAndTheRunningLoopTakesItsChanges) {
  context_.BeginChange(nullptr);
  ScriptedRule& rule = AddRule([](ScriptedRule& self, const GChangeList& changes, int) {
    // The forced first round arrives with an empty list. Acting only then keeps the second round,
    // which carries the paper change, from writing again.
    if (changes.empty()) {
      (void)self.Context()->SettingsView().SetValue(kPaperId, kLabels);
      self.Context()->PropagateChanges(1);  // ignored: the loop is running
    }
  });
  context_.PropagateChanges(1);
  // One reset shows that the nested call started no propagation of its own. The two applies are
  // the forced round and the round for the paper.
  EXPECT_EQ(rule.resets, 1);
  ASSERT_EQ(rule.applies, 2);
  EXPECT_EQ(rule.seen[1], GChangeList{kPaperId});
}

TEST_F(GUIContextTest, UndoRestoresTheValueBeforeTheChangeButKeepsCustomSizes) {
  sheet_.Settings()->Add(new GEnumAttribute(attr::kCustomMediaSizes));
  context_.BeginChange(nullptr);
  GAttributeView settings = context_.SettingsView();
  (void)settings.SetValue(kPaperId, kLabels);
  (void)settings.SetValue(kPaperId, kTransparency);
  (void)settings.SetString(kNameId, "Invoice");
  // The grown list holds one custom size, 16385 under id 1. The old list is noted before it is
  // replaced, so the undo below has a record of it and must still leave the new list in place.
  GEnumAttribute grown(attr::kCustomMediaSizes);
  grown.Add(new GValueAttribute(16385, 1));
  (void)settings.NoteChange(*settings.FindCustomPaperList(), {});
  (void)settings.ReplaceAttribute(attr::kCustomMediaSizes, grown);

  context_.UndoChanges();
  // Paper was written twice, to labels and then to transparency. Undo goes back to plain, the
  // value before the first write, not to the one before the last.
  EXPECT_EQ(sheet_.Value(kPaperId), kPlain);
  OLCString name;
  EXPECT_EQ(settings.GetString(kNameId, name), 1);
  EXPECT_EQ(name, "Report");
  EXPECT_EQ(settings.FindCustomPaperList()->Count(), 1);
  // Undo drops the paper's record but does not clear the dirty flag.
  EXPECT_EQ(context_.IsDirty(), 1);
  EXPECT_EQ(context_.FindChangeRecord(kPaperId, {}), 0);
}

TEST_F(GUIContextTest, ChangeSetRestoresOnlyWhatChangedWhileItWasOpen) {
  context_.BeginChange(nullptr);
  GAttributeView settings = context_.SettingsView();
  (void)settings.SetValue(kDuplexId, 1);  // before the set: stays
  context_.PushChangeSet();
  (void)settings.SetValue(kCopiesId, 4);
  (void)settings.SetValue(kCopiesId, 6);
  (void)settings.SetValue(kPaperId, kLabels);
  // An argument of 1 restores and 0 keeps. Copies went 1, 4, 6 and return to 1, the value when the
  // set was opened; duplex was written before that and is left alone.
  context_.PopChangeSet(1);
  EXPECT_EQ(sheet_.Value(kDuplexId), 1);
  EXPECT_EQ(sheet_.Value(kCopiesId), 1);
  EXPECT_EQ(sheet_.Value(kPaperId), kPlain);

  context_.PushChangeSet();
  (void)settings.SetValue(kCopiesId, 8);
  context_.PopChangeSet(0);  // kept
  EXPECT_EQ(sheet_.Value(kCopiesId), 8);
  context_.PopChangeSet(1);  // no set open: nothing
  EXPECT_EQ(sheet_.Value(kCopiesId), 8);
}

TEST_F(GUIContextTest, DirtyReadsZeroInsideNestedChangesAndAccessFlagsAreMasked) {
  (void)context_.SetDirty(1);
  context_.BeginChange(nullptr);
  EXPECT_EQ(context_.IsDirty(), 1);
  context_.BeginChange(nullptr);
  EXPECT_EQ(context_.IsDirty(), 0);
  // EndChange returns how many changes are still open: 1 after the inner one ends, 0 after the
  // outer.
  EXPECT_EQ(context_.EndChange(), 1);
  EXPECT_EQ(context_.EndChange(), 0);

  struct Case {
    uint32_t flags;
    int access, effective;
  };
  // The rows fit a mask of the low two bits for the access flags. Where bit 4 is set, the
  // effective flags lose bit 1 too: 5 gives 1 and then 0, 0xF gives 3 and then 2.
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{5, 1, 0}, Case{0xF, 3, 2}, Case{8, 0, 0}}) {
    sheet_.accessFlags = c.flags;
    EXPECT_EQ(context_.AccessFlags(), c.access) << c.flags;
    EXPECT_EQ(context_.EffectiveAccessFlags(), c.effective) << c.flags;
  }
}

TEST_F(GUIContextTest, RulesAreDeletedWithTheirOwnDestructors) {
  auto released = std::make_shared<int>(0);
  // The context holds its rules as GConstraintRule, so this destructor runs only if the base's is
  // virtual. The counter shows that it ran, and the use count of 1 shows that the rule's members
  // were released with it.
  struct OwningRule : GConstraintRule {
    OwningRule(GUIContext* context, std::shared_ptr<int> counter) : GConstraintRule(context), counter(std::move(counter)) {}
    ~OwningRule() override { ++*counter; }
    void Apply(const GChangeList&, int) override {}
    std::shared_ptr<int> counter;
  };
  {
    TestSheet sheet;
    GUIContext context(sheet);
    context.AddRule(std::make_unique<OwningRule>(&context, released));
  }
  EXPECT_EQ(*released, 1);
  EXPECT_EQ(released.use_count(), 1);
}

TEST_F(GUIContextTest, EachContextTakesItsUIStateOutOfTheSettingsWhenItGoes) {
  // A sheet of its own, since the fixture's context is attached to sheet_ for the whole test and
  // the counts here should come from the loop's contexts alone.
  TestSheet sheet;
  const int32_t before = sheet.Settings()->Count();
  for (int i = 0; i < 3; ++i) {
    GUIContext context(sheet);
    (void)context.StateView().SetValue(kStateA, 1);
    // One more attribute on each pass: the state left by the previous context is gone before the
    // next one adds its own.
    EXPECT_EQ(sheet.Settings()->Count(), before + 1);
  }
  EXPECT_EQ(sheet.Settings()->Count(), before);
  EXPECT_EQ(sheet.Settings()->FindById(attr::kUIState), nullptr);
}

TEST_F(GUIContextTest, LockedFeaturesAreFoundInTheAdministratorsList) {
  auto* locked = new GAttributeComposite(attr::kLockedFeatures);
  // A locked feature is listed by value: the entry's value is the feature's id, and its own id is
  // just 0. ListContains must therefore compare values, not look up ids.
  locked->Add(new GValueAttribute(kDuplexId, 0));
  sheet_.Settings()->Add(locked);
  ScriptedRule& rule = AddRule([](ScriptedRule&, const GChangeList&, int) {});
  EXPECT_EQ(rule.ListContains(kDuplexId), 1);
  EXPECT_EQ(rule.ListContains(kPaperId), 0);
}

TEST_F(GUIContextTest, SharedRecordsLiveInTheContextNotInTheSettings) {
  auto record = std::make_shared<int>(42);
  context_.SetSharedRecord(0x40000050, record);
  // The record comes back without its type, and the cast does not check it: a reader must name the
  // type that was stored.
  EXPECT_EQ(std::static_pointer_cast<int>(context_.FindSharedRecord(0x40000050)), record);
  EXPECT_EQ(context_.FindSharedRecord(0x40000051), nullptr);
  EXPECT_EQ(context_.FindUIStateAttribute(0x40000050), nullptr);
}

TEST_F(GUIContextTest, ResetToDefaultsKeepsTheUIState) {
  (void)context_.StateView().SetValue(kStateA, 2);
  (void)context_.SettingsView().SetValue(kCopiesId, 9);
  context_.ResetToDefaults();
  // Sheet and context must point to the same settings object after the reset, or later writes
  // through the views would miss the sheet.
  EXPECT_EQ(sheet_.Settings(), context_.Settings());
  EXPECT_EQ(sheet_.Value(kCopiesId), 1);
  EXPECT_EQ(State(kStateA), 2);
  EXPECT_EQ(context_.IsDirty(), 1);
}

// Makes a new medium on each call, and the caller has to pass it on to an owner. Size and
// resolution are fixed, so only name and code tell two media apart; the printable 4900 by 6400 is
// the sheet less 100 on each side.
GMedia* NewMedia(const char* name, int16_t code) {
  return new GMedia(name, GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 0, code, 600, 600, 0, 0, nullptr,
                    nullptr);
}

// Custom papers made into media on request, for one code only.
class OneCustomSize : public GCustomSizeLookup {
 public:
  bool NameOf(int16_t, OLCString&) override { return false; }
  int16_t CodeOf(const OLCString&) override { return 0; }
  // Null for any other code is what makes the context fall back to paper 1.
  MPersistentObject* MediaFor(int16_t code, int16_t, int16_t) override {
    return code == 16385 ? NewMedia("Poster", code) : nullptr;
  }
};

TEST_F(GUIContextTest, MediaComeFromThePoolOrFromTheUsersCustomSizes) {
  auto* pool = new GMediaPool(attr::kMediaPool);
  pool->Add(NewMedia("Letter", 1));
  pool->Add(NewMedia("Legal", 5));
  sheet_.Device().Add(pool);
  sheet_.Settings()->Add(new GEnumAttribute(attr::kCustomMediaSizes));
  OneCustomSize customSizes;
  context_.SetCustomSizeLookup(&customSizes);
  const GAttributeView device = context_.DeviceView();

  ASSERT_NE(device.GetMedia(5, 0, 600), nullptr);
  EXPECT_EQ(device.GetMedia(5, 0, 600)->Name(), "Legal");
  GMedia* poster = device.GetMedia(16385, 0, 600);
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(poster->Name(), "Poster");
  EXPECT_EQ(context_.FindUIStateAttribute(GUIContext::kCustomMediaId), poster);  // kept by the UI state
  EXPECT_EQ(device.GetMedia(16386, 0, 600)->Name(), "Letter");  // no such custom paper: paper 1
  // Code 5 is in the pool, but every medium there was made for 600, so a request at 300 finds
  // nothing.
  EXPECT_EQ(device.GetMedia(5, 0, 300), nullptr);
  EXPECT_EQ(context_.DefaultSettingsView().GetMedia(5, 0, 600), nullptr);  // no pool there
}

TEST_F(GUIContextTest, DeviceResolutionIsTheFirstSquareResolution) {
  // 0x7fff is the answer when no resolution qualifies, here because the device has no list yet.
  EXPECT_EQ(context_.GetDeviceResolution(), 0x7fff);
  EXPECT_EQ(context_.GetAutoConfigState(), 0);
  auto* list = new GAttributeComposite(attr::kResolutionList);
  auto* first = new GAttributeComposite(0);
  first->Add(new GValueAttribute(600, attr::kResolutionX));
  first->Add(new GValueAttribute(600, attr::kResolutionY));
  list->Add(first);
  sheet_.Device().Add(list);
  auto* configuration = new GAttributeComposite(attr::kDeviceConfiguration);
  configuration->Add(new GValueAttribute(3, attr::kAutoConfigState));
  sheet_.Device().Add(configuration);
  EXPECT_EQ(context_.GetDeviceResolution(), 600);
  EXPECT_EQ(context_.GetAutoConfigState(), 3);
  // With 600 across and 1200 down the only entry is no longer square, so the answer goes back to
  // 0x7fff.
  const GValueAttribute taller(1200, attr::kResolutionY);
  (void)first->ReplaceById(attr::kResolutionY, &taller);
  EXPECT_EQ(context_.GetDeviceResolution(), 0x7fff);
}

}  // namespace
}  // namespace ui::test
