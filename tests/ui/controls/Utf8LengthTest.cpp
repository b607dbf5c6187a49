/*
 * Checks how many UTF-8 bytes a range of UTF-16 units is counted as, above all at the codes where
 * the size changes.
 */
#include "ui/controls/Utf8Length.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t LengthOf(const std::u16string& text) { return Utf8Length(text.data(), text.data() + text.size()); }

TEST(Utf8Length, CountsOneTwoOrThreeBytesPerCharacterByItsCode) {
  // The size grows at 0x80 and at 0x800, hence the neighbours on both sides. A surrogate pair
  // counts 3 + 3 = 6, not the four bytes of its real UTF-8 form.
  const struct {
    std::u16string text;
    uint32_t bytes;
  } cases[] = {
      {u"", 0},
      {u"jsmith", 6},
      {u"\u007F\u0080", 1 + 2},
      {u"\u07FF\u0800", 2 + 3},
      {u"J\u00F6rg", 1 + 2 + 1 + 1},
      {u"\u6771\u4EAC", 6},
      {u"\uFFFF", 3},
      {u"\xD83D\xDE00", 6},  // each surrogate unit by itself
  };
  for (const auto& c : cases) EXPECT_EQ(LengthOf(c.text), c.bytes) << c.bytes;
  const std::u16string text = u"abc";
  EXPECT_EQ(Utf8Length(text.data() + 2, text.data()), 0u) << "a reversed range holds nothing";
  EXPECT_EQ(Utf8Length(nullptr, nullptr), 0u);
}

}  // namespace
