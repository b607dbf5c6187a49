/*
 * Checks a composite that passes print commands down a row of child peripherals and answers for
 * them as one device. A document start enlists the children that are enabled after it, later
 * commands visit only those, and a document end empties the list again. What one child answers is
 * what the next one receives, so a no-command or an error hides the original command from the
 * rest. Scripted children record their calls, and the remaining tests cover page scale, merged
 * attributes, parent links, deep copies and storage.
 */
#include "pipeline/peripherals/GPeripheralComposite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/PipelineDoubles.h"
#include "pipeline/PipelineFiles.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GPageStart.h"

namespace pipeline::test {
namespace {

// A child whose answers a test scripts: it can disable itself at the document start,
// answer a no-command for page starts, and report a page scale and page flags.
class ScriptedPeripheral : public RecordingPeripheral {
 public:
  explicit ScriptedPeripheral(int32_t id) : RecordingPeripheral(id) {}
  // Disabling comes before the recording, so the call is still listed although the child drops out
  // of the job.
  uint16_t StartDocument(GDocumentStart* command) override {
    if (disableAtStart) Disable();
    return RecordingPeripheral::StartDocument(command);
  }
  // Swallowing replaces the page start with a new no-command and never reaches the base class, so
  // no StartPage is recorded.
  GCommandRef ExecuteCommand(const GCommandRef& command) override {
    if (swallowPages && command->ClassId() == GPageStart::kClassId) {
      calls.emplace_back("Swallowed");
      return GCommandRef(new GNoCommand());
    }
    return RecordingPeripheral::ExecuteCommand(command);
  }
  // Counts the questions, which lets a test see that a child wasn't asked at all.
  PageScale GetPageScale(MPersistentObject*, MPersistentObject*, int32_t, int32_t*) override {
    ++scaleQuestions;
    return scale;
  }
  uint32_t GetPageFlags() override { return flags; }
  bool CanScalePages() const override { return canScale; }

  bool disableAtStart = false;
  bool swallowPages = false;
  PageScale scale{1.0f, 1.0f};
  uint32_t flags = 0;
  bool canScale = true;
  int scaleQuestions = 0;
};

// A composite with three scripted children, numbered 1 to 3. The composite owns them; the array
// only keeps pointers for setting them up and reading their calls, valid while the composite
// lives.
struct Chain {
  GPeripheralComposite composite{70};
  ScriptedPeripheral* children[3];
  Chain() {
    for (int i = 0; i < 3; ++i) {
      children[i] = new ScriptedPeripheral(i + 1);
      composite.Add(children[i]);
    }
  }
  // Sends a command through the composite and keeps its answer in a reference, so callers can
  // ignore the result.
  GCommandRef Put(GCommand* command) { return GCommandRef(composite.PutCommand(command)); }
};

GCommandRef NewDocumentStart() { return GCommandRef(new GDocumentStart(u"doc", "job", u"out", nullptr, nullptr, 0)); }

TEST(GPeripheralComposite, WithoutChildrenPassesEverythingAndScalesByOne) {
  GPeripheralComposite composite;
  GCommandRef page(new GPageStart());
  // The very same command object must come back, not a copy or a no-command.
  EXPECT_EQ(GCommandRef(composite.PutCommand(page.Get())).Get(), page.Get());
  const GPeripheral::PageScale scale = composite.GetPageScale(nullptr, nullptr, 1, nullptr);
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_EQ(scale.y, 1.0f);
  // With nobody to ask, the answers are the neutral ones: factor 1, no flags, and scaling allowed.
  EXPECT_EQ(composite.GetPageFlags(), 0u);
  EXPECT_TRUE(composite.CanScalePages());
}

TEST(GPeripheralComposite, AChildThatDisablesItselfAtTheStartSitsOutTheJob) {
  Chain chain;
  chain.children[1]->disableAtStart = true;
  GCommandRef start = NewDocumentStart();
  chain.Put(start.Get());
  EXPECT_EQ(chain.composite.ActiveChildren().Count(), 2);
  // Enabling the child again in the middle of a job must not bring it back, because the list was
  // made at the start. Its calls therefore end with the one StartDocument.
  chain.children[1]->Enable();
  GCommandRef page(new GPageStart());
  chain.Put(page.Get());
  EXPECT_EQ(chain.children[0]->calls.back(), "StartPage");
  EXPECT_EQ(chain.children[1]->calls, std::vector<std::string>{"StartDocument"});
  EXPECT_EQ(chain.children[2]->calls.back(), "StartPage");
}

TEST(GPeripheralComposite, ANoCommandHidesThePageFromLaterChildren) {
  Chain chain;
  chain.children[1]->swallowPages = true;
  GCommandRef start = NewDocumentStart();
  chain.Put(start.Get());
  GCommandRef page(new GPageStart());
  GCommandRef result = chain.Put(page.Get());
  // The no-command is also the final answer, as the last child passes it on unchanged.
  EXPECT_EQ(result->ClassId(), GNoCommand::kClassId);
  EXPECT_EQ(chain.children[1]->calls.back(), "Swallowed");
  EXPECT_EQ(chain.children[2]->calls, std::vector<std::string>{"StartDocument"});
}

TEST(GPeripheralComposite, AnErrorEndsAPassButNotTheDocumentStart) {
  Chain chain;
  // The first child turns the start into an error command. The other two are still enlisted but
  // never see a document start, so their call lists stay empty.
  chain.children[0]->failWith["StartDocument"] = 9;
  GCommandRef start = NewDocumentStart();
  GCommandRef result = chain.Put(start.Get());
  EXPECT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(chain.composite.ActiveChildren().Count(), 3) << "every enabled child is enlisted";
  // A second failure, now at the page: again the later children receive only the error command.
  chain.children[0]->failWith["StartPage"] = 4;
  GCommandRef page(new GPageStart());
  EXPECT_EQ(chain.Put(page.Get())->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(chain.children[1]->calls, std::vector<std::string>{}) << "error commands are passed on untouched";
  EXPECT_EQ(chain.children[2]->calls, std::vector<std::string>{});
}

TEST(GPeripheralComposite, DocumentEndEmptiesTheActiveChain) {
  Chain chain;
  GCommandRef start = NewDocumentStart();
  chain.Put(start.Get());
  GCommandRef end(new GDocumentEnd());
  chain.Put(end.Get());
  EXPECT_EQ(chain.composite.ActiveChildren().Count(), 0);
  // The list is emptied only after the pass, so even the last child gets the document end.
  EXPECT_EQ(chain.children[2]->calls.back(), "EndDocument");
}

TEST(GPeripheralComposite, PageScaleMultipliesEnabledChildrenUntilItIsZero) {
  Chain chain;
  // The factors multiply to 0.5 x 0 and 2 x 0. The third child is disabled and also stands behind
  // a zero, so it is never asked.
  chain.children[0]->scale = {0.5f, 2.0f};
  chain.children[1]->scale = {0.0f, 0.0f};
  chain.children[0]->flags = 1;
  chain.children[1]->flags = 4;
  chain.children[2]->flags = 16;
  chain.children[2]->Disable();
  chain.children[1]->canScale = false;
  const GPeripheral::PageScale scale = chain.composite.GetPageScale(nullptr, nullptr, 1, nullptr);
  EXPECT_EQ(scale.x, 0.0f);
  EXPECT_EQ(scale.y, 0.0f);
  EXPECT_EQ(chain.children[2]->scaleQuestions, 0);
  // The flags of the enabled children are joined, 1 and 4 giving 5; the disabled child's 16 is
  // left out. One enabled child that can't scale is enough to refuse scaling for all.
  EXPECT_EQ(chain.composite.GetPageFlags(), 5u);
  EXPECT_FALSE(chain.composite.CanScalePages());
}

TEST(GPeripheralComposite, TheAttributeSetFollowsTheChildren) {
  GPeripheralComposite composite;
  auto* child = new RecordingPeripheral(5);
  // The attribute goes in before the child is added, so the composite has to pick it up while
  // adding.
  child->GetAttributes()->Add(new GValueAttribute(3, 900));
  composite.Add(child);
  EXPECT_NE(composite.GetAttributes()->FindById(900), nullptr);
  EXPECT_EQ(child->Parents(), std::vector<GPeripheral*>{&composite});
  // Remove hands the child back to the caller, who must delete it. The child's attributes and its
  // link to the composite go at the same time.
  std::unique_ptr<MPersistentObject> removed(composite.Remove(child));
  ASSERT_EQ(removed.get(), child);
  EXPECT_EQ(composite.GetAttributes()->FindById(900), nullptr);
  EXPECT_TRUE(child->Parents().empty());
}

TEST(GPeripheralComposite, NonPeripheralsAreDeletedOnAddAndRefusedOnRemove) {
  GPeripheralComposite composite;
  composite.Add(new GState(7));
  EXPECT_EQ(composite.Count(), 0);
  // This object lives on the stack, so a Remove that deleted what it doesn't know would end badly;
  // it answers null and leaves it alone.
  GState stranger(8);
  EXPECT_EQ(composite.Remove(&stranger), nullptr);
}

// Two children whose attribute sets are equal states: the composite's set keeps only one,
// and must not delete the other, which its child still holds.
TEST(GPeripheralComposite, EqualChildAttributeSetsStayAliveWithTheirChildren) {
  GPeripheralComposite composite;
  auto* first = new RecordingPeripheral(1);
  auto* second = new RecordingPeripheral(2);
  first->SetAttributes(new GState(GPeripheral::kAttributeSetId));
  second->SetAttributes(new GState(GPeripheral::kAttributeSetId));
  composite.Add(first);
  composite.Add(second);
  ASSERT_TRUE(first->GetAttributes()->IsEquivalentTo(second->GetAttributes()));
  // The change goes straight into the child's own set, so the composite is told through
  // ChildChanged to merge again. This reads the second set, which must still exist.
  second->GetAttributes()->Add(new GValueAttribute(1, 901));
  composite.ChildChanged(second);
  EXPECT_NE(composite.GetAttributes()->FindById(901), nullptr);
}

TEST(GPeripheralComposite, DeepCopyOwnsCopiesOfEveryChild) {
  Chain chain;
  std::unique_ptr<GPeripheralComposite> copy(static_cast<GPeripheralComposite*>(chain.composite.DeepCopy()));
  ASSERT_EQ(copy->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    // The children are reached through entries that point at them, hence the extra Target step.
    auto* child = static_cast<GPeripheral*>(copy->ConfiguredChildren().Children().At(i)->Target());
    EXPECT_NE(child, chain.children[i]);
    EXPECT_EQ(child->Id(), i + 1);
    // A copied child must list the copy as its only parent; a link kept from the original would
    // lead to the wrong composite.
    EXPECT_EQ(child->Parents(), std::vector<GPeripheral*>{copy.get()});
  }
  EXPECT_NE(copy->OwnAttributes(), chain.composite.OwnAttributes());
}

class GPeripheralCompositeFileTest : public PipelineFileTest {};

TEST_F(GPeripheralCompositeFileTest, ChildrenComeBackInOrderListingTheirComposite) {
  GPeripheralComposite composite(70);
  composite.Add(new RecordingPeripheral(1));
  composite.Add(new RecordingPeripheral(2));
  const std::vector<uint8_t> bytes = Save(&composite);
  EXPECT_EQ(bytes.size(), composite.RecursiveStoredSize());
  std::unique_ptr<GPeripheralComposite> restored(Restore<GPeripheralComposite>(bytes));
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* child = static_cast<GPeripheral*>(restored->ConfiguredChildren().Children().At(i)->Target());
    EXPECT_EQ(child->Id(), i + 1);
    // The links to the parent have to be set up again on restore, with the new composite's
    // address.
    EXPECT_EQ(child->Parents(), std::vector<GPeripheral*>{restored.get()});
  }
  // Restoring enlists nobody; that waits for the next document start.
  EXPECT_EQ(restored->ActiveChildren().Count(), 0);
}

TEST_F(GPeripheralCompositeFileTest, ARestoredCompositeSavesToTheSameBytes) {
  // Saving again shows what a restore adds, loses or reorders, with no children as well as with
  // two. All bytes are compared, not only the tail.
  for (int children : {0, 2}) {
    GPeripheralComposite composite(70);
    for (int i = 0; i < children; ++i) composite.Add(new RecordingPeripheral(i + 1));
    const std::vector<uint8_t> bytes = Save(&composite);
    std::unique_ptr<GPeripheralComposite> restored(Restore<GPeripheralComposite>(bytes));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Save(restored.get()), bytes) << children << " children";
  }
}

}  // namespace
}  // namespace pipeline::test
