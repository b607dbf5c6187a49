/*
 * Checks NarrowToWide and WideToNarrow under the code page that setlocale selects first, with the
 * result replacing whatever the output string held.
 */
#include "model/values/TextConversion.h"

#include <gtest/gtest.h>

#include "platform/text/CRuntimeText.h"
#include "support/WorldTest.h"

namespace model::test {
namespace {

class TextConversionTest : public plat::test::WorldTest {
 protected:
  // The locale outlives a test, so "C" is put back before the base teardown.
  void TearDown() override {
    plat::setlocale(plat::LocaleCategory::All, "C");
    WorldTest::TearDown();
  }
};

TEST_F(TextConversionTest, CodePage1252ConvertsBothWays) {
  ASSERT_NE(plat::setlocale(plat::LocaleCategory::CType, ".1252"), nullptr);
  OLWString wide;
  EXPECT_EQ(NarrowToWide(OLCString("Caf\xE9 \x80"), wide), 1);
  EXPECT_EQ(wide, OLWString(u"Caf\u00E9 \u20AC"));
  OLCString narrow;
  EXPECT_EQ(WideToNarrow(wide, narrow), 1);
  EXPECT_EQ(narrow, OLCString("Caf\xE9 \x80"));
  // U+3042 has no code in page 1252: the result is empty, and the earlier narrow text is not kept.
  WideToNarrow(OLWString(u"\u3042"), narrow);
  EXPECT_EQ(narrow, OLCString(""));
}

TEST_F(TextConversionTest, CodePage932ConvertsDoubleByteText) {
  ASSERT_NE(plat::setlocale(plat::LocaleCategory::CType, ".932"), nullptr);
  OLWString wide;
  NarrowToWide(OLCString("A\x82\xA0"), wide);
  EXPECT_EQ(wide, OLWString(u"A\u3042"));
  OLCString narrow;
  WideToNarrow(wide, narrow);
  EXPECT_EQ(narrow, OLCString("A\x82\xA0"));
  // 0x82 alone is a lead byte without its trail byte, so nothing is converted.
  NarrowToWide(OLCString("\x82"), wide);
  EXPECT_EQ(wide.Length(), 0u);
}

TEST_F(TextConversionTest, AsciiPassesUnchangedAndAnEmbeddedNulEndsTheNarrowText) {
  OLCString narrow;
  WideToNarrow(OLWString(u"Plain text"), narrow);
  EXPECT_EQ(narrow, OLCString("Plain text"));
  OLWString wide;
  // The length 5 counts the NUL, yet only the two characters before it are converted.
  NarrowToWide(OLCString("ab\0cd", 5), wide);
  EXPECT_EQ(wide, OLWString(u"ab"));
}

}  // namespace
}  // namespace model::test
