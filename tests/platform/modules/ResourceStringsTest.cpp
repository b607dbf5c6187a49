/*
 * Exercises LoadStringW against a small string table that belongs to a registered driver module.
 * The fixture puts the module into ModuleTable and its strings into ResourceTable, and the tests
 * then look them up by that module handle. Between them they cover a full copy, a cut copy, the
 * pointer handed out for size zero, and the zero answers that leave their reason in the last
 * error.
 */
#include "platform/modules/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ResourceTable.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

class ResourceStringsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    module_ = plat::Current<plat::ModuleTable>().RegisterDriverModule(u"KZRES.DLL", {});
    // A fatal failure in SetUp keeps the test body from running, so no lookup goes on with a null
    // module.
    ASSERT_NE(module_, nullptr);
    plat::Current<plat::ResourceTable>().AddStrings(module_, {{100, u"Tray 1"}, {101, u""}});
  }

  HMODULE module_ = nullptr;
};

TEST_F(ResourceStringsTest, CopiesTheStringAndAnswersItsLength) {
  WCHAR buffer[32];
  EXPECT_EQ(LoadStringW(module_, 100, buffer, 32), 6);
  EXPECT_EQ(std::u16string(buffer), u"Tray 1");
}

TEST_F(ResourceStringsTest, CutsALongStringToTheBufferAndTerminatesIt) {
  WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
  // Four units hold three characters and the terminator, so the answer is the 3 copied, not the
  // full 6.
  EXPECT_EQ(LoadStringW(module_, 100, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"Tra");
  // Size 1 has room for the terminator alone. It replaces the 'T' left by the call before.
  EXPECT_EQ(LoadStringW(module_, 100, buffer, 1), 0);
  EXPECT_EQ(buffer[0], u'\0');
}

TEST_F(ResourceStringsTest, SizeZeroHandsOutAPointerToTheStringItself) {
  const WCHAR* text = nullptr;
  // With size zero the buffer argument is the address of a pointer to fill in.
  EXPECT_EQ(LoadStringW(module_, 100, reinterpret_cast<LPWSTR>(&text), 0), 6);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 6), u"Tray 1");
  const WCHAR* again = nullptr;
  LoadStringW(module_, 100, reinterpret_cast<LPWSTR>(&again), 0);
  EXPECT_EQ(again, text);
}

TEST_F(ResourceStringsTest, MissingStringsModulesAndBuffersAnswerZeroWithTheReason) {
  WCHAR buffer[8] = {u'x'};
  struct Case {
    HINSTANCE module;
    UINT id;
    LPWSTR buffer;
    DWORD error;
  } cases[] = {
      {module_, 999, buffer, ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, 100, buffer, ERROR_RESOURCE_NAME_NOT_FOUND},  // the test program's own strings
      {reinterpret_cast<HINSTANCE>(uintptr_t{0x7FFF0000}), 100, buffer, ERROR_RESOURCE_DATA_NOT_FOUND},
      {module_, 100, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared first, so that an error left by the case before cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(LoadStringW(c.module, c.id, c.buffer, 8), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(LoadStringW(module_, 101, buffer, 8), 0);  // an empty string loads as nothing
}

TEST_F(ResourceStringsTest, AFreedModuleHasNoStrings) {
  ASSERT_TRUE(FreeLibrary(module_));
  WCHAR buffer[8];
  EXPECT_EQ(LoadStringW(module_, 100, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

TEST_F(ResourceStringsTest, LaterRegistrationsKeepStringsAlreadyThere) {
  plat::Current<plat::ResourceTable>().AddStrings(module_, {{100, u"Other"}, {102, u"Bin"}});
  WCHAR buffer[16];
  LoadStringW(module_, 100, buffer, 16);
  EXPECT_EQ(std::u16string(buffer), u"Tray 1");
  EXPECT_EQ(LoadStringW(module_, 102, buffer, 16), 3);
}

}  // namespace
