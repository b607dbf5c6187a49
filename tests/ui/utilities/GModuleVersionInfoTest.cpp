/*
 * Reads version information from loaded modules and from blocks built byte by byte, and checks the
 * translation, code page and binary layout that come out. A block counts as loaded if its length
 * fits its bytes and it lists at least one translation; for the others the translation pointer is
 * null.
 */
#include "ui/utilities/GModuleVersionInfo.h"

#include <gtest/gtest.h>

#include "UtilitiesTest.h"
#include "VersionBlockBuilder.h"
#include "platform/modules/Modules.h"
#include "ui/utilities/MessageBoxes.h"

namespace ui::test {
namespace {

using GModuleVersionInfoTest = UtilitiesTest;

TEST_F(GModuleVersionInfoTest, TheFirstTranslationOfAModulesBlockIsSelected) {
  HMODULE module = LoadLibraryW(u"KZHEBRES.DLL");
  ASSERT_NE(module, nullptr);
  const GModuleVersionInfo version(module);
  // The queries below run after the module is freed, so the object must not depend on the module
  // staying in memory.
  FreeLibrary(module);
  ASSERT_TRUE(version.IsLoaded());
  EXPECT_EQ(version.TranslationCount(), 2u);
  ASSERT_NE(version.Translation(), nullptr);
  // The low word is the language, 0x040D, and the high word the code page, 0x04E7, which is 1255.
  EXPECT_EQ(*version.Translation(), 0x04E7040Du);
  EXPECT_EQ(version.Language(), 0x040D);
  EXPECT_EQ(version.CodePage(), 1255);
  EXPECT_EQ(version.GetBinaryType(), GModuleVersionInfo::k32BitLayout);
  EXPECT_NE(version.FileName().Find(u"KZHEBRES.DLL", 0, true), UINT32_MAX);
}

TEST_F(GModuleVersionInfoTest, AModuleWithoutAVersionBlockIsNotLoaded) {
  HMODULE module = LoadLibraryW(u"KZTSTRES.DLL");
  ASSERT_NE(module, nullptr);
  const GModuleVersionInfo version(module);
  FreeLibrary(module);
  EXPECT_FALSE(version.IsLoaded());
  EXPECT_EQ(version.Translation(), nullptr);
  EXPECT_EQ(version.GetBinaryType(), GModuleVersionInfo::kUnknownLayout);
}

TEST_F(GModuleVersionInfoTest, BlocksWithoutAReadableTranslationAreDropped) {
  Bytes claimsTooMuch = BlockWithTranslations({{0x0409, 1252}});
  // The block is 160 bytes long, so the false length of 164 still fits the low byte and the high
  // byte can stay 0.
  claimsTooMuch[0] = static_cast<uint8_t>(claimsTooMuch.size() + 4);
  Bytes noTranslation = VersionNode(u"VS_VERSION_INFO", Bytes(52, 0), {VersionNode(u"VarFileInfo", {}, {}, 1)});
  const struct {
    const char* name;
    Bytes block;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x01}},
      {"length below its own field", {0x01, 0x00, 0x00, 0x00}},
      {"length past the bytes", claimsTooMuch},
      {"no translation node", noTranslation},
      {"an empty translation list", BlockWithTranslations({})},
  };
  for (const auto& c : cases) {
    const GModuleVersionInfo version(c.block);
    EXPECT_FALSE(version.IsLoaded()) << c.name;
    EXPECT_EQ(version.Translation(), nullptr) << c.name;
  }
}

TEST_F(GModuleVersionInfoTest, TheBinaryTypeOfABlockWithoutAFileComesFromItsTypeField) {
  Bytes block = BlockWithTranslations({{0x0401, 1256}});
  const GModuleVersionInfo current(block);
  ASSERT_TRUE(current.IsLoaded());
  EXPECT_EQ(current.CodePage(), 1256);
  EXPECT_EQ(current.GetBinaryType(), GModuleVersionInfo::k32BitLayout);
  // The older layout has no type field: the key's first characters stand there.
  block[4] = 'V';
  // The two bytes make the type word 0x5356 where the builder had put 0.
  block[5] = 'S';
  EXPECT_EQ(GModuleVersionInfo(block).GetBinaryType(), GModuleVersionInfo::k16BitLayout);
}

}  // namespace
}  // namespace ui::test
