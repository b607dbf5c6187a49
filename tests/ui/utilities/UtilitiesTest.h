#pragma once
// The fixture of the dialog utilities' tests: a fresh machine whose module directory
// holds the fixture modules, and the process's module block put back as it was found.

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"
#include "ui/utilities/ResourceModule.h"

namespace ui::test {

class UtilitiesTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
  }
  void TearDown() override {
    while (ResourceModuleUsers() != 0) FreeResourceModule();
    SetModuleInstance(nullptr);
    WorldTest::TearDown();
  }
  // Makes the module the resource module of the test.
  void UseResourceModule(const char16_t* name) { ASSERT_EQ(LoadResourceModule(OLWString(name)), 1); }
};

}  // namespace ui::test
