/*
 * Checks the reader of binary dialog templates against two fixed byte images, one classic and one
 * extended, and against images put together by DialogTemplateBuilder. The builder is itself
 * compared with the fixed images byte for byte, which is what gives weight to the tests that use
 * it to make inputs. Well-formed bytes must yield the fields they were built from, while truncated
 * or contradictory ones must make Parse() return nothing. The tests share no changing state and
 * can run in any order.
 */
#include "platform/windows/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/DialogTemplateBuilder.h"

namespace {

using plat::DialogTemplate;
using plat::test::DialogTemplateBuilder;

// A classic template as the resource compiler emits it for:
//   100 DIALOG 0, 0, 120, 60  STYLE DS_SETFONT | WS_CHILD  CAPTION "Prompt" (adds WS_CAPTION)
//   FONT 8, "MS Shell Dlg"
//   LTEXT "Name:", 10, 4, 4, 40, 8
//   EDITTEXT 11, 4, 14, 100, 12, ES_NUMBER
//   DEFPUSHBUTTON "OK", 1, 4, 40, 50, 14
const std::vector<uint8_t> kCompiledClassic = {
    0x40, 0x00, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x78, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x00,
    0x72, 0x00, 0x6F, 0x00, 0x6D, 0x00, 0x70, 0x00, 0x74, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x4D, 0x00, 0x53, 0x00, 0x20, 0x00, 0x53, 0x00, 0x68, 0x00,
    0x65, 0x00, 0x6C, 0x00, 0x6C, 0x00, 0x20, 0x00, 0x44, 0x00, 0x6C, 0x00,
    0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x50, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x04, 0x00, 0x28, 0x00, 0x08, 0x00, 0x0A, 0x00, 0xFF, 0xFF,
    0x82, 0x00, 0x4E, 0x00, 0x61, 0x00, 0x6D, 0x00, 0x65, 0x00, 0x3A, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x81, 0x50, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x0E, 0x00, 0x64, 0x00, 0x0C, 0x00, 0x0B, 0x00, 0xFF, 0xFF,
    0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x50,
    0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x28, 0x00, 0x32, 0x00, 0x0E, 0x00,
    0x01, 0x00, 0xFF, 0xFF, 0x80, 0x00, 0x4F, 0x00, 0x4B, 0x00, 0x00, 0x00,
    0x00, 0x00};

// An extended one:
//   101 DIALOGEX 0, 0, 100, 40  STYLE DS_SETFONT | WS_CHILD  CAPTION "Ex"
//   FONT 8, "MS Shell Dlg", 400, 0, 0x1
//   CONTROL "Duplex", 20, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 4, 60, 10
//   CONTROL "", 21, "msctls_updown32", 0x36, 70, 4, 10, 12, 0, 4321
const std::vector<uint8_t> kCompiledExtended = {
    0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x40, 0x00, 0xC0, 0x40, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00,
    0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x45, 0x00, 0x78, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x90, 0x01, 0x00, 0x01, 0x4D, 0x00, 0x53, 0x00, 0x20, 0x00,
    0x53, 0x00, 0x68, 0x00, 0x65, 0x00, 0x6C, 0x00, 0x6C, 0x00, 0x20, 0x00,
    0x44, 0x00, 0x6C, 0x00, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x50, 0x04, 0x00, 0x04, 0x00,
    0x3C, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x42, 0x00, 0x55, 0x00,
    0x54, 0x00, 0x54, 0x00, 0x4F, 0x00, 0x4E, 0x00, 0x00, 0x00, 0x44, 0x00,
    0x75, 0x00, 0x70, 0x00, 0x6C, 0x00, 0x65, 0x00, 0x78, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xE1, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x36, 0x00, 0x00, 0x50, 0x46, 0x00, 0x04, 0x00, 0x0A, 0x00, 0x0C, 0x00,
    0x15, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x53, 0x00, 0x43, 0x00, 0x54, 0x00,
    0x4C, 0x00, 0x53, 0x00, 0x5F, 0x00, 0x55, 0x00, 0x50, 0x00, 0x44, 0x00,
    0x4F, 0x00, 0x57, 0x00, 0x4E, 0x00, 0x33, 0x00, 0x32, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00};

// Rebuilds the classic image from its script. The resource compiler adds styles that the script
// does not spell out, such as WS_GROUP for LTEXT, WS_BORDER and WS_TABSTOP for EDITTEXT and
// WS_TABSTOP for a push button, so they have to be written here or the bytes would differ.
DialogTemplateBuilder ClassicPrompt() {
  DialogTemplateBuilder builder;
  builder.Style(DS_SETFONT | WS_CHILD | WS_CAPTION).Rect(0, 0, 120, 60).Caption(u"Prompt").Font(8, u"MS Shell Dlg");
  builder.Add(DialogTemplateBuilder::Item(DialogTemplateBuilder::Name::Ordinal(DialogTemplateBuilder::kStatic), 10, u"Name:",
               WS_CHILD | WS_VISIBLE | WS_GROUP, 4, 4, 40, 8));
  builder.Add(DialogTemplateBuilder::Item(DialogTemplateBuilder::Name::Ordinal(DialogTemplateBuilder::kEdit), 11, {},
               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 4, 14, 100, 12));
  builder.Add(DialogTemplateBuilder::Item(DialogTemplateBuilder::Name::Ordinal(DialogTemplateBuilder::kButton), 1, u"OK",
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 40, 50, 14));
  return builder;
}

// The same for the extended form, chosen by the constructor's true. Class names are given in
// capitals because the comparison is by bytes and the compiled image holds them that way.
DialogTemplateBuilder ExtendedDuplex() {
  DialogTemplateBuilder builder(true);
  builder.Style(DS_SETFONT | WS_CHILD | WS_CAPTION).Rect(0, 0, 100, 40).Caption(u"Ex").Font(8, u"MS Shell Dlg", 400, 0, 1);
  builder.Add(DialogTemplateBuilder::Item(u"BUTTON", 20, u"Duplex", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 60, 10));
  auto spin = DialogTemplateBuilder::Item(u"MSCTLS_UPDOWN32", 21, {}, WS_CHILD | WS_VISIBLE | 0x36, 70, 4, 10, 12);
  // A help id per control exists only in the extended form. It is set before Add(), because the
  // item is handed to the builder there.
  spin.helpId = 4321;
  builder.Add(spin);
  return builder;
}

// Whole images are compared, so a wrong order, size or alignment gap shows up as well as a wrong
// value. If this test fails, look at the builder before trusting a failure in the tests that parse
// its output.
TEST(DialogTemplateTest, BuilderLaysOutBothFormsAsTheResourceCompilerDoes) {
  EXPECT_EQ(ClassicPrompt().Bytes(), kCompiledClassic);
  EXPECT_EQ(ExtendedDuplex().Bytes(), kCompiledExtended);
}

TEST(DialogTemplateTest, ReadsCompiledClassicTemplate) {
  auto dialog = DialogTemplate::Parse(kCompiledClassic);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->extended);
  EXPECT_EQ(dialog->style, DS_SETFONT | WS_CHILD | WS_CAPTION);
  EXPECT_EQ(dialog->cx, 120);
  EXPECT_EQ(dialog->cy, 60);
  // An absent menu or class must read as empty and not shift the fields after it; the title
  // checked next would come out wrong if it did.
  EXPECT_TRUE(dialog->menu.IsEmpty());
  EXPECT_TRUE(dialog->windowClass.IsEmpty());
  EXPECT_EQ(dialog->title, u"Prompt");
  EXPECT_TRUE(dialog->hasFont);
  EXPECT_EQ(dialog->pointSize, 8);
  EXPECT_EQ(dialog->typeface, u"MS Shell Dlg");
  ASSERT_EQ(dialog->items.size(), 3u);
  // The predefined classes are stored as ordinals, so the number is what comes back;
  // ClassOfOrdinal() turns it into a name.
  EXPECT_EQ(dialog->items[0].windowClass.ordinal, WORD{0x82});
  EXPECT_EQ(dialog->items[0].title.name, u"Name:");
  EXPECT_EQ(dialog->items[1].id, 11u);
  EXPECT_EQ(dialog->items[1].style & ES_NUMBER, ES_NUMBER);
  EXPECT_EQ(dialog->items[2].id, 1u);
  // The button type is a number in the low bits and not a set of flags, so it has to be masked out
  // before comparing.
  EXPECT_EQ(dialog->items[2].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(dialog->items[2].y, 40);
}

TEST(DialogTemplateTest, ReadsCompiledExtendedTemplate) {
  auto dialog = DialogTemplate::Parse(kCompiledExtended);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->title, u"Ex");
  // Weight and character set are stored only by the extended form. They sit between the point size
  // and the typeface, so a wrong step there would also spoil the title and items that are checked
  // around them.
  EXPECT_EQ(dialog->weight, 400);
  EXPECT_EQ(dialog->charset, 1);
  ASSERT_EQ(dialog->items.size(), 2u);
  EXPECT_EQ(dialog->items[0].windowClass.name, u"BUTTON");
  EXPECT_EQ(dialog->items[0].title.name, u"Duplex");
  // Here the class is stored as a string, so the name is filled and not the ordinal, unlike the
  // items of the classic image.
  EXPECT_EQ(dialog->items[1].windowClass.name, u"MSCTLS_UPDOWN32");
  EXPECT_EQ(dialog->items[1].helpId, 4321u);
  EXPECT_EQ(dialog->items[1].id, 21u);
  EXPECT_EQ(dialog->items[1].x, 70);
}

TEST(DialogTemplateTest, OrdinalTitlesAndCreationDataSurviveARoundTrip) {
  DialogTemplateBuilder builder(true);
  builder.Caption(u"Data").Class(u"MyDialogClass");
  // The title is a resource number instead of text, as an icon control uses it to name its icon.
  auto icon = DialogTemplateBuilder::Item(DialogTemplateBuilder::Name::Ordinal(0x82), 5,
                                         DialogTemplateBuilder::Name::Ordinal(64082), SS_ICON);
  // Three bytes is deliberately no multiple of four. The next item starts on a four-byte boundary,
  // so reading its id correctly proves that the padding after the data is skipped.
  icon.creationData = {1, 2, 3};
  // The id uses all 32 bits, which the extended form can hold; a reader that took 16 bits would
  // return 0xFFFF.
  builder.Add(icon).Add(DialogTemplateBuilder::Item(DialogTemplateBuilder::Name::Ordinal(0x80), 0xFFFFFFFF, u"x", 0));
  auto dialog = DialogTemplate::Parse(builder.Bytes());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowClass.name, u"MyDialogClass");
  EXPECT_FALSE(dialog->hasFont);
  ASSERT_EQ(dialog->items.size(), 2u);
  EXPECT_EQ(dialog->items[0].title.ordinal, WORD{64082});
  EXPECT_EQ(dialog->items[0].creationData, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(dialog->items[1].id, 0xFFFFFFFFu);
}

TEST(DialogTemplateTest, EveryTruncationFailsCleanly) {
  for (const auto* bytes : {&kCompiledClassic, &kCompiledExtended}) {
    // Runs from the empty prefix up to one byte short of the whole, which is left out because the
    // complete image has to parse.
    for (size_t size = 0; size < bytes->size(); ++size) {
      // A heap copy of exactly the prefix, so a read past it shows under the sanitizers.
      std::vector<uint8_t> prefix(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(DialogTemplate::Parse(prefix)) << "prefix of " << size << " bytes";
    }
  }
}

TEST(DialogTemplateTest, DamagedTemplatesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> unterminatedCaption = DialogTemplateBuilder().Caption(u"abc").Bytes();
  // With no font and no items the caption is the last thing in the image, so dropping two bytes
  // removes exactly its UTF-16 terminator.
  unterminatedCaption.resize(unterminatedCaption.size() - 2);
  std::vector<uint8_t> oddCreationData = ClassicPrompt().Bytes();
  // The image ends with the creation-data size of its last item, so the low byte of that word is
  // the second from the end.
  oddCreationData[oddCreationData.size() - 2] = 0x40;  // the last item claims 64 more bytes
  const Case cases[] = {
      {"item count far beyond the bytes", DialogTemplateBuilder().CountOverride(0xFFFF).Bytes()},
      {"one item more than present", ClassicPrompt().CountOverride(4).Bytes()},
      {"caption without terminator", unterminatedCaption},
      {"creation data past the end", oddCreationData},
  };
  // The label is printed on failure, because the loop alone would not tell which damage was
  // accepted.
  for (const Case& c : cases) EXPECT_FALSE(DialogTemplate::Parse(c.bytes)) << c.what;
}

// The predefined ordinals run from 0x80 to 0x85. Both ends are tried, and the neighbours on either
// side must give an empty name instead of reading outside the table.
TEST(DialogTemplateTest, PredefinedClassOrdinals) {
  EXPECT_EQ(DialogTemplate::ClassOfOrdinal(0x80), u"Button");
  EXPECT_EQ(DialogTemplate::ClassOfOrdinal(0x85), u"ComboBox");
  EXPECT_EQ(DialogTemplate::ClassOfOrdinal(0x7F), u"");
  EXPECT_EQ(DialogTemplate::ClassOfOrdinal(0x86), u"");
}

}  // namespace
