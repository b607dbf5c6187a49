/*
 * Exercises a peripheral that hands its commands to an add-on found in a separately loaded module.
 * The fixture loads the same module and reads its counters, so the tests can tell from outside
 * when add-ons are made, used and destroyed. The tests go through the load modes, the settings
 * that give no add-on, equivalence, copying, and storing and restoring. The last one lets a parent
 * peripheral build proxies from a list of module names in its attributes and take them out again.
 */
#include "pipeline/GPeripheralProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PipelineDoubles.h"
#include "PipelineFiles.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/GConfiguration.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentComposite.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"

namespace pipeline::test {
namespace {

constexpr int32_t kPclXlAddOn = 1;
constexpr int32_t kAddOnListId = 64;

// The add-on module is loaded by the test as well, so that its counters (created,
// destroyed, pages started, pass-through commands) outlive the proxies' unloads.
class GPeripheralProxyTest : public PipelineFileTest {
 protected:
  // The module directory has to be mounted on the build's module directory before LoadLibraryW, so
  // that the bare name KZADDON.DLL can be found. The counters belong to the module and are reached
  // through its exported KzAddOnCounters; they are set to zero so that each test can expect exact
  // numbers.
  void SetUp() override {
    PipelineFileTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
    module_ = LoadLibraryW(u"KZADDON.DLL");
    ASSERT_NE(module_, nullptr);
    using Counters = int32_t* (*)();
    auto counters = reinterpret_cast<Counters>(GetProcAddress(module_, "KzAddOnCounters"));
    ASSERT_NE(counters, nullptr);
    counters_ = counters();
    std::fill(counters_, counters_ + 4, 0);
  }
  // counters_ points into the module's memory, so no counter may be read after the FreeLibrary.
  // The module goes before the base fixture takes down the files it was loaded from.
  void TearDown() override {
    FreeLibrary(module_);
    PipelineFileTest::TearDown();
  }
  int32_t Created() const { return counters_[0]; }
  int32_t Destroyed() const { return counters_[1]; }
  int32_t PagesStarted() const { return counters_[2]; }

  HMODULE module_ = nullptr;
  int32_t* counters_ = nullptr;
};

TEST_F(GPeripheralProxyTest, LoadMode1CreatesTheAddOnOnceAndGivesItEveryCommand) {
  {
    // The inner block ends the proxy's life before the last check. Created is already 1 before a
    // command is put and still 1 after two commands, and Destroyed goes from 0 to 1 when the block
    // ends.
    GPeripheralProxy proxy(OLWString(u"KZADDON.DLL"), kPclXlAddOn, GPeripheralProxy::kLoadWithProxy);
    EXPECT_TRUE(proxy.HoldsAddOn());
    EXPECT_EQ(Created(), 1);
    GCommandRef page(new GPageStart(nullptr, 0));
    // The answer goes into a GCommandRef so that its reference is let go at the end of the
    // statement, while page keeps the command alive for the pointer comparison.
    EXPECT_EQ(GCommandRef(proxy.PutCommand(page.Get())).Get(), page.Get());
    EXPECT_EQ(PagesStarted(), 1);
    const uint8_t refused[] = {'X', 1};
    // The add-on answers these two bytes with 77, and the proxy has to carry that number into the
    // error command's ErrorCode.
    GCommandRef result(proxy.PutCommand(new GPassThroughCommand(refused, 2, 767, 0)));
    ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId) << "the add-on's failure comes back as an error command";
    EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), 77);
    EXPECT_EQ(Created(), 1);
    EXPECT_EQ(Destroyed(), 0);
  }
  EXPECT_EQ(Destroyed(), 1);
}

TEST_F(GPeripheralProxyTest, LoadMode0MakesAndDestroysTheAddOnAroundEachCommand) {
  GPeripheralProxy proxy(OLWString(u"KZADDON"), kPclXlAddOn, GPeripheralProxy::kLoadPerCommand);
  EXPECT_EQ(Created(), 0);
  // After round i both counters stand at i, 1 and 1, then 2 and 2, so no add-on is left over
  // between commands. The module name has no extension here and is still found.
  for (int i = 1; i <= 2; ++i) {
    GCommandRef page(new GPageStart(nullptr, 0));
    (void)GCommandRef(proxy.PutCommand(page.Get()));
    EXPECT_EQ(Created(), i);
    EXPECT_EQ(Destroyed(), i);
  }
  EXPECT_EQ(PagesStarted(), 2);
  EXPECT_FALSE(proxy.HoldsAddOn());
}

TEST_F(GPeripheralProxyTest, NoAddOnIsHeldWhenModeTypeNameOrModuleDoNotAllowOne) {
  struct Case {
    const char16_t* module;
    int32_t type;
    int32_t mode;
  };
  // Several rows differ from a working setup in one point: the mode, the type or the module name.
  // The rows with a directory in the name expect no add-on, although the bare KZADDON.DLL loads in
  // the other tests.
  const std::vector<Case> cases = {
      {u"KZADDON.DLL", kPclXlAddOn, GPeripheralProxy::kNeverLoad},
      {u"KZADDON.DLL", 5, GPeripheralProxy::kLoadWithProxy},
      {u"KZADDON.DLL", 4, GPeripheralProxy::kLoadWithProxy},  // the module has no PJL entries
      {u"KZFAKE.DLL", kPclXlAddOn, GPeripheralProxy::kLoadWithProxy},
      {u"MISSING.DLL", kPclXlAddOn, GPeripheralProxy::kLoadWithProxy},
      {u"..\\3\\KZADDON.DLL", kPclXlAddOn, GPeripheralProxy::kLoadWithProxy},
      {u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\KZADDON.DLL", kPclXlAddOn,
       GPeripheralProxy::kLoadWithProxy},
      {u"sub/KZADDON.DLL", kPclXlAddOn, GPeripheralProxy::kLoadWithProxy},
      {u"", kPclXlAddOn, GPeripheralProxy::kLoadWithProxy},
  };
  for (const Case& row : cases) {
    GPeripheralProxy proxy(OLWString(row.module), row.type, row.mode);
    // A proxy without an add-on is still a working link of the chain: it hands the command on and
    // reports no error.
    EXPECT_FALSE(proxy.HoldsAddOn());
    GCommandRef page(new GPageStart(nullptr, 0));
    EXPECT_EQ(GCommandRef(proxy.PutCommand(page.Get())).Get(), page.Get()) << "passed through unchanged";
  }
  EXPECT_EQ(Created(), 0);
  EXPECT_EQ(PagesStarted(), 0);
  // Type 5 has no entry names at all, neither for creating nor for destroying an add-on.
  // kNeverLoad keeps the module out of this check.
  GPeripheralProxy type5(OLWString(u"KZADDON.DLL"), 5, GPeripheralProxy::kNeverLoad);
  EXPECT_EQ(type5.CreateEntry().Length(), 0u);
  EXPECT_EQ(type5.DestroyEntry().Length(), 0u);
}

TEST_F(GPeripheralProxyTest, ProxiesThatDifferOnlyInTheirModuleAreNotEquivalent) {
  // With kNeverLoad none of the three proxies holds an add-on, so the module name alone decides
  // the comparison.
  GPeripheralProxy first(OLWString(u"KZADDON.DLL"), kPclXlAddOn, GPeripheralProxy::kNeverLoad);
  GPeripheralProxy same(OLWString(u"KZADDON.DLL"), kPclXlAddOn, GPeripheralProxy::kNeverLoad);
  GPeripheralProxy other(OLWString(u"KZOTHER.DLL"), kPclXlAddOn, GPeripheralProxy::kNeverLoad);
  EXPECT_TRUE(first.IsEquivalentTo(&same));
  EXPECT_FALSE(first.IsEquivalentTo(&other));
}

TEST_F(GPeripheralProxyTest, ACopySharesTheAddOnAndKeepsTheModuleForIt) {
  auto original = std::make_unique<GPeripheralProxy>(OLWString(u"KZADDON.DLL"), kPclXlAddOn,
                                                     GPeripheralProxy::kLoadWithProxy);
  GPeripheralProxy copy(*original);
  EXPECT_EQ(copy.AddOn(), original->AddOn());
  // The original goes first, so the command below reaches the add-on only if the copy keeps it
  // alive. PagesStarted would stay 0 if the add-on had gone with the original.
  original.reset();
  GCommandRef page(new GPageStart(nullptr, 0));
  (void)GCommandRef(copy.PutCommand(page.Get()));
  EXPECT_EQ(PagesStarted(), 1);
}

TEST_F(GPeripheralProxyTest, AStoredProxyRestoresWithItsModuleAndItsStoredAddOn) {
  GPeripheralProxy proxy(OLWString(u"KZADDON.DLL"), kPclXlAddOn, GPeripheralProxy::kLoadWithProxy);
  std::vector<uint8_t> bytes = Save(&proxy);
  EXPECT_EQ(bytes.size(), proxy.RecursiveStoredSize());
  {
    // Created goes from 1 for the proxy above to 2 for the one the restore makes, which is
    // destroyed again when the stored add-on takes its place. The stored one does not raise
    // Created, but it raises Destroyed to 2 when this block ends, while the first proxy still
    // holds its own.
    std::unique_ptr<GPeripheralProxy> restored(Restore<GPeripheralProxy>(bytes));
    ASSERT_NE(restored, nullptr);
    ASSERT_TRUE(restored->HoldsAddOn());
    EXPECT_NE(restored->AddOn(), proxy.AddOn());
    EXPECT_EQ(restored->LoadModeValue(), GPeripheralProxy::kLoadWithProxy);
    EXPECT_EQ(Created(), 2) << "the restore made one through the module";
    EXPECT_EQ(Destroyed(), 1) << "and gave it back for the stored one";
    GCommandRef page(new GPageStart(nullptr, 0));
    (void)GCommandRef(restored->PutCommand(page.Get()));
    EXPECT_EQ(PagesStarted(), 1);
  }
  EXPECT_EQ(Destroyed(), 2);

  GPeripheralProxy idle(OLWString(u"KZADDON.DLL"), kPclXlAddOn, GPeripheralProxy::kNeverLoad);
  std::unique_ptr<GPeripheralProxy> restoredIdle(Restore<GPeripheralProxy>(Save(&idle)));
  ASSERT_NE(restoredIdle, nullptr);
  EXPECT_FALSE(restoredIdle->HoldsAddOn()) << "a stored nil add-on leaves the proxy without one";
  EXPECT_TRUE(restoredIdle->IsEquivalentTo(&idle));
}

// A peripheral with child peripherals, as the composites of the chain hold them.
class ParentPeripheral : public RecordingPeripheral {
 public:
  // List id 64, type 1 and kLoadWithProxy are the settings for the proxies made later, so a proxy
  // creates its add-on as soon as it is inserted.
  explicit ParentPeripheral(MPersistentObject* attributes)
      : RecordingPeripheral(OLCString("device"), attributes, kAddOnListId, kPclXlAddOn,
                            GPeripheralProxy::kLoadWithProxy) {}
  // Add, Remove, FindDerivedFrom and NewIterator all work on children, so proxies put in or taken
  // out by the base class show up there, where the test can read their order.
  void Add(MPersistentObject* object) override { children.Add(object); }
  MPersistentObject* Remove(const MPersistentObject* object) override { return children.Remove(object); }
  MPersistentObject* FindDerivedFrom(const uint16_t& classId) override { return children.FindDerivedFrom(classId); }
  MCountedPtrIterator* NewIterator() override { return children.NewIterator(); }
  MPersistentComposite children;
};

// Advance has to come before the first Current, because a new iterator stands ahead of the first
// element. The caller owns the iterator.
std::vector<uint16_t> ChildClassIds(MPersistentComposite& children) {
  std::vector<uint16_t> ids;
  std::unique_ptr<MCountedPtrIterator> iterator(children.NewIterator());
  while (iterator->Advance()) ids.push_back(iterator->Current()->ClassId());
  return ids;
}

// Three names are listed but only KZADDON.DLL gives a child: MISSING.DLL cannot be loaded and the
// third name contains a directory. The proxy comes first although the ordinary peripheral was
// added earlier, and the removal leaves that peripheral in place.
TEST_F(GPeripheralProxyTest, ProxiesForTheListedModulesGoAheadOfTheConfiguredPeripheralsAndLeaveAgain) {
  auto* attributes = new GConfiguration(GPeripheral::kAttributeSetId);
  auto* list = new GAttributeComposite(kAddOnListId);
  list->Add(new GStringAttribute("KZADDON.DLL", 1));
  list->Add(new GStringAttribute("MISSING.DLL", 2));
  list->Add(new GStringAttribute("..\\KZADDON.DLL", 3));
  attributes->Add(list);
  ParentPeripheral parent(attributes);
  parent.Add(new RecordingPeripheral(9));
  parent.InsertAddOnProxies();
  EXPECT_EQ(ChildClassIds(parent.children), (std::vector<uint16_t>{GPeripheralProxy::kClassId, RecordingPeripheral::kClassId}));
  EXPECT_EQ(Created(), 1);
  parent.RemoveAddOnProxies();
  EXPECT_EQ(ChildClassIds(parent.children), std::vector<uint16_t>{RecordingPeripheral::kClassId});
  EXPECT_EQ(Destroyed(), 1);
}

}  // namespace
}  // namespace pipeline::test
