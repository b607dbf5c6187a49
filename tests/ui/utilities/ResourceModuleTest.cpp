/*
 * Checks the counting of users around the one resource module the process shares. The first
 * successful load brings the module in, further loads just raise the count, and the free that
 * takes the count to 0 unloads it. The module's own reference count, read through the module
 * table, stays 1 however many users there are.
 */
#include "ui/utilities/ResourceModule.h"

#include <gtest/gtest.h>

#include "UtilitiesTest.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ResourceTable.h"

namespace ui::test {
namespace {

using ResourceModuleTest = UtilitiesTest;

uint32_t References(HMODULE module) { return plat::Current<plat::ModuleTable>().References(module); }

TEST_F(ResourceModuleTest, TheModuleStaysLoadedUntilItsLastUserFreesIt) {
  ASSERT_EQ(LoadResourceModule(u"KZUIRES.DLL"), 1);
  HMODULE module = GetResourceModule();
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(LoadResourceModule(u"KZUIRES.DLL"), 1);
  EXPECT_EQ(GetResourceModule(), module);
  EXPECT_EQ(References(module), 1u);
  EXPECT_EQ(ResourceModuleUsers(), 2);

  EXPECT_EQ(FreeResourceModule(), 0);
  EXPECT_EQ(GetResourceModule(), module);
  EXPECT_EQ(References(module), 1u);
  // The result is 1 for the free that unloads the module; the one before answered 0 because a user
  // was left.
  EXPECT_EQ(FreeResourceModule(), 1);
  EXPECT_EQ(GetResourceModule(), nullptr);
  EXPECT_EQ(References(module), 0u);
}

TEST_F(ResourceModuleTest, AUserAfterAFailedLoadIsNotToldTheModuleIsThere) {
  EXPECT_EQ(LoadResourceModule(u"MISSING.DLL"), 0);
  EXPECT_EQ(LoadResourceModule(u"MISSING.DLL"), 0);
  EXPECT_EQ(GetResourceModule(), nullptr);
  // A later user whose module exists gets it.
  EXPECT_EQ(LoadResourceModule(u"KZUIRES.DLL"), 1);
  EXPECT_NE(GetResourceModule(), nullptr);
  // Failed loads count as well, 2 + 1 = 3, so each caller frees once whether or not its load
  // worked.
  EXPECT_EQ(ResourceModuleUsers(), 3);
}

TEST_F(ResourceModuleTest, AFreeWithoutALoadChangesNothing) {
  // The count must not drop below 0, or the free after the next load would no longer reach 0 and
  // unload the module.
  EXPECT_EQ(FreeResourceModule(), 0);
  EXPECT_EQ(ResourceModuleUsers(), 0);
  ASSERT_EQ(LoadResourceModule(u"KZUIRES.DLL"), 1);
  EXPECT_EQ(FreeResourceModule(), 1);
  EXPECT_EQ(GetResourceModule(), nullptr);
}

TEST_F(ResourceModuleTest, StringsComeFromTheResourceModuleOrAreEmpty) {
  // The host program gets a string with the same id, so a lookup that fell back to the program
  // itself would return it and be noticed.
  plat::Current<plat::ResourceTable>().AddStrings(plat::ModuleTable::HostExecutable(), {{11057, u"host text"}});
  OLWString text(u"stale");
  EXPECT_EQ(LoadResString(11057, text), 0);
  EXPECT_TRUE(text.IsEmpty());

  UseResourceModule(u"KZUIRES.DLL");
  // The result is the length in characters, without the terminating NUL.
  EXPECT_EQ(LoadResString(11057, text), 41);
  EXPECT_EQ(text.CompareWithWString(u"Please type a name for the new Quick Set:"), 0);
  text = u"stale";
  EXPECT_EQ(LoadResString(4242, text), 0);
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
}  // namespace ui::test
