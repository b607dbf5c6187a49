/*
 * Checks how text is loaded from a module's strings and what a display string falls back to when
 * that fails. The fixture mounts the build's private modules, loads the test module before each
 * test and frees it afterwards. TextOf makes a new display string and resolver for each call, so
 * the calls share only the loaded module and its reference count.
 */
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "driver/GResourceText.h"

#include <gtest/gtest.h>

#include "fixtures/TestResourceIds.h"
#include "model/attributes/GDisplayString.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/WorldTest.h"
#include "support/WideText.h"

namespace {

using ::test::Utf8;

class GResourceTextTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    // The mount must come before LoadLibraryW, which is given a bare file name and finds the
    // module in the mounted directory.
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    module = LoadLibraryW(u"KZTSTRES.DLL");
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    // Freed before the base class takes down the world in which the module was loaded.
    FreeLibrary(module);
    WorldTest::TearDown();
  }
  std::string TextOf(uint16_t id, const char* moduleName, HMODULE own) {
    const GDisplayString source(id, "Default", moduleName);
    GResourceText text(own, nullptr);
    OLWString out;
    text.GetTextFor(out, &source);
    return Utf8(out);
  }
  HMODULE module = nullptr;
};

TEST_F(GResourceTextTest, TheDisplayStringsModuleThenTheOwnModuleThenTheDefaultText) {
  EXPECT_EQ(TextOf(IDS_TEST_FIRST, "KZTSTRES.DLL", nullptr), "First") << "the named module, loaded for the call";
  EXPECT_EQ(TextOf(IDS_TEST_NON_ASCII, "", module), "Gr\u00f6\u00dfe \u20ac") << "the object's own module";
  EXPECT_EQ(TextOf(0, "KZTSTRES.DLL", module), "Default") << "string id 0 loads nothing";
  EXPECT_EQ(TextOf(IDS_TEST_FIRST, "NOSUCH.DLL", module), "Default") << "a module that does not load";
  EXPECT_EQ(TextOf(IDS_TEST_FIRST, "", nullptr), "Default") << "no module at all";
  EXPECT_EQ(TextOf(999, "", module), "Default") << "a string the module lacks";
  // The one reference is the fixture's own. A load by name that was not undone would make it 2.
  EXPECT_EQ(plat::Current<plat::ModuleTable>().References(module), 1u) << "the named module was freed again";
}

TEST_F(GResourceTextTest, LoadersAnswerTheCharacterCount) {
  // The starting text is not empty, so the check after the first call can tell an untouched string
  // from a cleared one.
  OLWString text(u"unchanged");
  EXPECT_EQ(LoadModuleText(nullptr, IDS_TEST_FIRST, text), 0u);
  EXPECT_EQ(Utf8(text), "unchanged");
  EXPECT_EQ(LoadModuleText(module, IDS_TEST_FIRST, text), 5u);
  EXPECT_EQ(Utf8(text), "First");
  // The count is in characters, not in UTF-8 bytes: this text has 7 characters but takes 11 bytes
  // in UTF-8.
  EXPECT_EQ(LoadResourceText(OLWString(u"KZTSTRES.DLL"), IDS_TEST_NON_ASCII, text), 7u);
  EXPECT_EQ(LoadResourceText(OLWString(u"NOSUCH.DLL"), IDS_TEST_FIRST, text), 0u);
}

}  // namespace
