/*
 * Exercises how attributes keep their changed flag, take over state from one another and send
 * themselves to a peripheral. RecordingPeripheral takes the setter calls that ApplyTo leads to,
 * logs the ids and answers statuses chosen by the test. Children are made with new and handed to a
 * composite, state or enumeration, so a test holds the root in a unique_ptr and keeps raw pointers
 * to compare identity and flags afterwards. A new value attribute starts with its flag at 1, so a
 * test that looks for marking has to clear the flag first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GPeripheral.h"

namespace model::test {
namespace {

// A peripheral that answers a given status for each attribute id and records the calls.
class RecordingPeripheral : public GPeripheral {
 public:
  std::map<int32_t, uint16_t> statusById;
  std::vector<int32_t> applied;

  // The four setters share one log, so a test sees which ids were sent and in what order, but not
  // through which setter.
  uint16_t SetValueAttribute(GValueAttribute* attribute) override { return Record(attribute); }
  uint16_t SetStringAttribute(GStringAttribute* attribute) override { return Record(attribute); }
  uint16_t SetRangeAttribute(GRangeAttribute* attribute) override { return Record(attribute); }
  uint16_t SetEnumAttribute(GEnumAttribute* attribute) override { return Record(attribute); }

 private:
  // An id without an entry gets 0, because operator[] inserts a zero status for it.
  uint16_t Record(GAttribute* attribute) {
    applied.push_back(attribute->Id());
    return statusById[attribute->Id()];
  }
};

// Id 5 answers 3, and that status comes back from ApplyTo unchanged. The flag is still 1
// afterwards, so whoever applies a lone value has to clear it.
TEST(GValueAttributeTest, ApplyingCallsTheValueSetterAndKeepsTheChangedFlag) {
  RecordingPeripheral peripheral;
  peripheral.statusById[5] = 3;
  GValueAttribute value(1, 5);
  EXPECT_EQ(value.ApplyTo(&peripheral), 3);
  EXPECT_EQ(value.Changed(), 1);
  // The 32-bit value gives 0 without reaching any recorded setter: id 6 is missing from the log,
  // which a bare status of 0 could not have shown.
  GValue32Attribute wide(7, 6);
  EXPECT_EQ(wide.ApplyTo(&peripheral), 0);
  EXPECT_EQ(peripheral.applied, std::vector<int32_t>{5});
}

// The target keeps its value 1 although the source holds 2; it takes over the source's serial
// number and its cleared flag.
TEST(GValueAttributeTest, AssignFromTakesRootAndFlagButNeverTheValue) {
  GValueAttribute target(1, 5);
  GValueAttribute source(2, 5);
  source.SetChanged(0);
  target.AssignFrom(&source);
  EXPECT_EQ(target.Value(), 1);
  EXPECT_EQ(target.SerialNumber(), source.SerialNumber());
  EXPECT_EQ(target.Changed(), 0);

  // With equal value and id the assignment changes nothing: the serial number stays and the flag
  // remains 1, even though the twin's flag is 0.
  GValueAttribute same(1, 5);
  const int32_t serial = same.SerialNumber();
  GValueAttribute twin(1, 5);
  twin.SetChanged(0);
  same.AssignFrom(&twin);
  EXPECT_EQ(same.SerialNumber(), serial);
  EXPECT_EQ(same.Changed(), 1);
}

TEST(GValueAttributeTest, BoolValueStoresOneForAnyNonZero) {
  GValueAttribute value;
  value.SetBoolValue(7);
  EXPECT_EQ(value.Value(), 1);
  value.SetBoolValue(0);
  EXPECT_TRUE(value.IsZero());
}

TEST(GStringAttributeTest, NullTextIsEmptyAndEqualTextsAreEquivalent) {
  GStringAttribute a("x", 9);
  // The attribute starts with "x", so a length of 0 proves that null replaced the old text and was
  // not simply ignored. The cast makes the argument a null text pointer.
  a.SetValue(static_cast<const char*>(nullptr));
  EXPECT_EQ(a.Value().Length(), 0u);
  GStringAttribute b("Letter", 9);
  GStringAttribute c("Letter", 9);
  EXPECT_TRUE(b.IsEquivalentTo(&c));
  c.SetValue("Legal");
  EXPECT_FALSE(b.IsEquivalentTo(&c));
}

// The arguments are minimum, maximum, step, value and id. The maximum 5 lies below the minimum 10
// and is raised to 10, the step 0 becomes 1, and the value 20 is then limited to the one value
// left, 10.
TEST(GRangeAttributeTest, ConstructionRepairsCrossedBoundsZeroStepAndOutOfRangeValue) {
  GRangeAttribute range(10, 5, 0, 20, 1);
  EXPECT_EQ(range.Min(), 10);
  EXPECT_EQ(range.Max(), 10);
  EXPECT_EQ(range.Step(), 1);
  EXPECT_EQ(range.Value(), 10);
}

TEST(GRangeAttributeTest, BoundsNeverCrossAndLeaveTheValue) {
  GRangeAttribute range(0, 40, 1, 30, 1);
  // The new minimum 50 stops at the maximum 40. The value stays 30 and so lies outside the bounds
  // until the next SetValue.
  range.SetMin(50);
  EXPECT_EQ(range.Min(), 40);
  EXPECT_EQ(range.Value(), 30);
  // The minimum is 40 by now, so the maximum cannot drop below it; both bounds are 40, and
  // SetValue then turns -100 into 40.
  range.SetMax(-5);
  EXPECT_EQ(range.Max(), 40);
  range.SetValue(-100);
  EXPECT_EQ(range.Value(), 40);
}

// The sum has to be formed in something wider than int16_t before it is limited. Taking -32768
// away from 0 gives 32768, one more than the type holds, so the result is 32767. Within the bounds
// the step is exact: 10 + 30 = 40, while 90 + 30 stops at 100.
TEST(GRangeAttributeTest, StepsSaturateAtTheBoundsInsteadOfWrapping) {
  struct Case {
    int16_t minimum, maximum, step, value;
    bool up;
    int16_t expected;
  } cases[] = {
      {-32768, 32767, 10, 32760, true, 32767},    // would wrap to -32766
      {-32768, 32767, 10, -32760, false, -32768},  // would wrap to 32766
      {-32768, 32767, -32768, 0, false, 32767},   // minus the most negative step
      {0, 100, 30, 90, true, 100},
      {0, 100, 30, 10, false, 0},
      {0, 100, 30, 10, true, 40},
  };
  for (const Case& c : cases) {
    GRangeAttribute range(c.minimum, c.maximum, c.step, c.value, 1);
    c.up ? range.Increment() : range.Decrement();
    EXPECT_EQ(range.Value(), c.expected) << c.value << (c.up ? " + " : " - ") << c.step;
  }
}

// The composite takes over the children, and the caller has to free the composite.
GAttributeComposite* CompositeOf(int32_t id, std::initializer_list<MPersistentObject*> children) {
  auto* composite = new GAttributeComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

// Children 1, 2 and 3 answer 0, 5 and 7, so 7 is the result. Child 4 would answer 9 but its flag
// is clear, so it is neither sent nor counted. Applying clears the composite's own flag and leaves
// those of its children at 1.
TEST(GAttributeCompositeTest, ApplyingGivesTheLastNonZeroStatusOfTheChangedChildren) {
  RecordingPeripheral peripheral;
  peripheral.statusById = {{1, 0}, {2, 5}, {3, 7}, {4, 9}};
  auto* unchanged = new GValueAttribute(0, 4);
  unchanged->SetChanged(0);
  std::unique_ptr<GAttributeComposite> composite(
      CompositeOf(100, {new GValueAttribute(0, 1), new GValueAttribute(0, 2), new GValueAttribute(0, 3), unchanged}));
  EXPECT_EQ(composite->ApplyTo(&peripheral), 7);
  EXPECT_EQ(peripheral.applied, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(composite->Changed(), 0);
  EXPECT_EQ(static_cast<GAttribute*>(composite->FindById(2))->Changed(), 1);
}

TEST(GAttributeCompositeTest, MarkAndClearReachChildrenButNotGrandchildren) {
  auto* grandchild = new GValueAttribute(0, 3);
  auto* inner = CompositeOf(2, {grandchild});
  std::unique_ptr<GAttributeComposite> outer(CompositeOf(1, {inner}));
  outer->ClearAllChanged();
  EXPECT_EQ(inner->Changed(), 0);
  EXPECT_EQ(grandchild->Changed(), 1);
  outer->MarkAllChanged();
  // The grandchild's flag never left 1, so it is cleared by hand; otherwise the second marking
  // could not show that it stops at the direct children.
  grandchild->SetChanged(0);
  outer->MarkAllChanged();
  EXPECT_EQ(inner->Changed(), 1);
  EXPECT_EQ(grandchild->Changed(), 0);
}

TEST(GAttributeCompositeTest, AddKeepsAttributesOnlyAndAddFirstIsIgnored) {
  std::unique_ptr<GAttributeComposite> composite(new GAttributeComposite(1));
  composite->Add(new GState(5));
  composite->Add(new GAttributeComposite(6));
  auto* value = new GValueAttribute(0, 7);
  composite->AddFirst(value);
  EXPECT_EQ(composite->Count(), 2);
  // AddFirst did not take the attribute over, so it still belongs to the test.
  delete value;
}

TEST(GStateTest, PutReplacesInPlaceOrDropsAnEquivalentAttribute) {
  std::unique_ptr<GState> state(new GState(1));
  state->Put(new GValueAttribute(1, 10));
  state->Put(new GValueAttribute(2, 11));
  // Id 10 is already present with value 1, so the new attribute takes its place at index 0 and the
  // count stays 2.
  state->Put(new GValueAttribute(5, 10));
  ASSERT_EQ(state->Count(), 2);
  EXPECT_EQ(static_cast<GValueAttribute*>(state->Children().At(0)->Target())->Value(), 5);
  // The held attribute is alive while the next one is made, so their addresses differ and
  // comparing pointers tells which of the two stayed.
  auto* held = state->Children().At(1)->Target();
  state->Put(new GValueAttribute(2, 11));
  EXPECT_EQ(state->Children().At(1)->Target(), held);
  // Same id, other kind: both stay.
  state->Put(new GRangeAttribute(0, 9, 1, 2, 10));
  EXPECT_EQ(state->Count(), 3);
}

// Four cases meet in one merge: id 10 is equivalent and keeps the present object, id 11 differs
// and is replaced in place, id 12 is missing and goes to the end, and state 30 is merged into the
// existing state.
TEST(GStateTest, MergeSharesTheOthersAttributesAndMarksThemChanged) {
  std::unique_ptr<GState> mine(new GState(1));
  auto* kept = new GValueAttribute(1, 10);
  mine->Put(kept);
  mine->Put(new GValueAttribute(1, 11));
  mine->Put(new GState(30));
  std::unique_ptr<GState> theirs(new GState(1));
  auto* equivalent = new GValueAttribute(1, 10);
  auto* different = new GValueAttribute(9, 11);
  auto* added = new GValueAttribute(4, 12);
  auto* nested = new GState(30);
  auto* nestedValue = new GValueAttribute(3, 31);
  nested->Put(nestedValue);
  // A braced list in a range-based for needs one element type, hence the casts to the common base.
  // Clearing the flags here means that a flag of 1 after the merge was set by the merge.
  for (MPersistentObject* child : {static_cast<MPersistentObject*>(equivalent), static_cast<MPersistentObject*>(different),
                                   static_cast<MPersistentObject*>(added), static_cast<MPersistentObject*>(nested)}) {
    static_cast<GAttribute*>(child)->SetChanged(0);
    theirs->Put(child);
  }
  mine->ClearAllChanged();
  kept->SetChanged(0);

  mine->AssignFrom(theirs.get());

  ASSERT_EQ(mine->Count(), 4);
  EXPECT_EQ(mine->Children().At(0)->Target(), kept);
  EXPECT_EQ(kept->Changed(), 0);
  EXPECT_EQ(mine->Children().At(1)->Target(), different);
  EXPECT_EQ(different->Changed(), 1);
  EXPECT_EQ(mine->Children().At(3)->Target(), added);
  EXPECT_EQ(added->Changed(), 1);
  // The nested state remains this tree's own object, while the value inside it is shared with the
  // other tree.
  auto* myNested = static_cast<GState*>(mine->Children().At(2)->Target());
  EXPECT_NE(myNested, nested);
  EXPECT_EQ(myNested->FindById(31), nestedValue);
  // A count of 1 stands for two holders.
  EXPECT_EQ(different->RefCount(), 1);  // held by both states
}

TEST(GStateTest, ReplaceOnPutVersusMergeOfAWholeState) {
  // Put of a state of the same id replaces the whole state; a merge keeps what the
  // other lacks.
  std::unique_ptr<GState> root(new GState(1));
  auto* inner = new GState(2);
  inner->Put(new GValueAttribute(1, 20));
  root->Put(inner);
  auto* replacement = new GState(2);
  replacement->Put(new GValueAttribute(1, 21));
  // The old state 2 goes as a whole, and value 20 with it.
  root->Put(replacement);
  EXPECT_EQ(root->FindById(20), nullptr);
  EXPECT_NE(root->FindById(21), nullptr);

  std::unique_ptr<GState> other(new GState(2));
  other->Put(new GValueAttribute(1, 22));
  // Merging into the nested state keeps 21 and adds 22. FindById on the root reaches both, since
  // it searches nested states too.
  static_cast<GState*>(root->FindById(2))->AssignFrom(other.get());
  EXPECT_NE(root->FindById(21), nullptr);
  EXPECT_NE(root->FindById(22), nullptr);
}

TEST(GStateTest, MergingAHeldAttributeOfAnotherIdNeverDeletesIt) {
  std::unique_ptr<GState> state(new GState(1));
  state->Put(new GValueAttribute(1, 10));
  std::unique_ptr<GState> holder(new GState(9));
  auto* shared = new GValueAttribute(1, 10);
  holder->Put(shared);
  // The argument is a plain attribute whose id differs from the state's, so it is treated as a
  // child to merge. The holder still owns it, so refusing it must not free it.
  state->AssignFrom(shared);  // equivalent to the present one: refused but still alive
  EXPECT_EQ(holder->FindById(10), shared);
  EXPECT_EQ(shared->Changed(), 1);
}

// Every option gets id 0, so options differ by value alone. Duplicates are passed on for Add to
// refuse, and the caller owns the result.
GEnumAttribute* EnumOf(std::initializer_list<int16_t> values) {
  auto* enumeration = new GEnumAttribute(50);
  for (int16_t value : values) enumeration->Add(new GValueAttribute(value, 0));
  return enumeration;
}

// The second 2 is equivalent to an option already there and the string is of another class than
// the first option, so two of the four additions stay.
TEST(GEnumAttributeTest, FirstOptionIsSelectedAndOptionsKeepOneClassWithoutDuplicates) {
  std::unique_ptr<GEnumAttribute> enumeration(EnumOf({1, 2, 2}));
  enumeration->Add(new GStringAttribute("x", 0));
  EXPECT_EQ(enumeration->Count(), 2);
  EXPECT_EQ(enumeration->OptionClassId(), GValueAttribute::kClassId);
  EXPECT_EQ(static_cast<GValueAttribute*>(enumeration->Selected())->Value(), 1);
  enumeration->Add(enumeration->Children().At(1)->Target());  // already an option: kept
  EXPECT_EQ(enumeration->Count(), 2);
}

TEST(GEnumAttributeTest, SelectionMovesWithinTheOptionsOnly) {
  std::unique_ptr<GEnumAttribute> enumeration(EnumOf({1, 2, 3}));
  auto value = [&] { return static_cast<GValueAttribute*>(enumeration->Selected())->Value(); };
  // Moving back from the first option stays on it, and three moves forward from 1 give 2, 3 and 3
  // again.
  enumeration->SelectPrevious();
  EXPECT_EQ(value(), 1);
  enumeration->SelectNext();
  enumeration->SelectNext();
  enumeration->SelectNext();
  EXPECT_EQ(value(), 3);
  // The probe serves to find an equivalent option and can live on the stack. A probe without a
  // match gives null and leaves the selection at 2.
  GValueAttribute probe(2, 0);
  EXPECT_NE(enumeration->Select(&probe), nullptr);
  EXPECT_EQ(value(), 2);
  GValueAttribute missing(9, 0);
  EXPECT_EQ(enumeration->Select(&missing), nullptr);
  EXPECT_EQ(value(), 2);
}

TEST(GEnumAttributeTest, RemovingTheSelectionSelectsTheFirstRemainingOption) {
  std::unique_ptr<GEnumAttribute> enumeration(EnumOf({1, 2}));
  GValueAttribute two(2, 0);
  enumeration->Select(&two);
  // Remove hands the option back to the caller, who has to free it. Once the last one is gone,
  // nothing is selected.
  std::unique_ptr<MPersistentObject> removed(enumeration->Remove(enumeration->Selected()));
  EXPECT_EQ(static_cast<GValueAttribute*>(enumeration->Selected())->Value(), 1);
  removed.reset(enumeration->Remove(enumeration->Selected()));
  EXPECT_EQ(enumeration->Selected(), nullptr);
}

// The peripheral is asked once for id 50, the enumeration itself, and the selected option keeps
// its flag.
TEST(GEnumAttributeTest, ApplyingClearsOnlyTheEnumerationsFlag) {
  RecordingPeripheral peripheral;
  peripheral.statusById[50] = 4;
  std::unique_ptr<GEnumAttribute> enumeration(EnumOf({1, 2}));
  EXPECT_EQ(enumeration->ApplyTo(&peripheral), 4);
  EXPECT_EQ(enumeration->Changed(), 0);
  EXPECT_EQ(static_cast<GAttribute*>(enumeration->Selected())->Changed(), 1);
  enumeration->MarkAllChanged();
  EXPECT_EQ(enumeration->Changed(), 1);
}

// The shallow copy shares the option objects and the selection. The deep copy has its own options
// and starts at the first one again, so it selects 1 where the original selects 2 and is not
// equivalent to it.
TEST(GEnumAttributeTest, CopiesKeepOrResetTheSelection) {
  std::unique_ptr<GEnumAttribute> enumeration(EnumOf({1, 2}));
  enumeration->SelectNext();
  std::unique_ptr<GEnumAttribute> shallow(enumeration->CreateCopy());
  EXPECT_EQ(shallow->Selected(), enumeration->Selected());
  EXPECT_TRUE(shallow->IsEquivalentTo(enumeration.get()));
  std::unique_ptr<MPersistentObject> deep(enumeration->DeepCopy());
  auto* copy = static_cast<GEnumAttribute*>(deep.get());
  EXPECT_EQ(copy->Id(), 50);
  EXPECT_EQ(static_cast<GValueAttribute*>(copy->Selected())->Value(), 1);
  EXPECT_FALSE(copy->IsEquivalentTo(enumeration.get()));
}

}  // namespace
}  // namespace model::test
