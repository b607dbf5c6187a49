/*
 * Checks how a text graphic turns characters and positions into codes and per-character advances,
 * how it is compared, copied, executed and stored, and the same for the command that downloads a
 * face. Text enters as codes with positions, as encoded bytes or as Unicode units; the result is
 * read back through GetText and GetEscapements. The test font and TextDevice note what is asked of
 * them as strings in their calls lists, which the tests then compare. Tests that make a font hold
 * a ProviderMakerScope while they run.
 */
#include "writers/fonts/text/GTextStringGraphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "model/graphics/GTextSpacing.h"
#include "pipeline/GCommandRef.h"
#include "writers/fonts/JobDriverDouble.h"
#include "writers/fonts/RecordingDevice.h"
#include "writers/fonts/TestFont.h"
#include "writers/fonts/text/GDownloadFace.h"

namespace writers::fonts::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Codes = std::vector<uint16_t>;
using Advances = std::vector<int16_t>;

// Records the text and download operations it executes.
class TextDevice : public RecordingDevice {
 public:
  // Executes what it is given itself, as a writer does.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override { return GPeripheral::PutCommand(command); }
  uint16_t DrawText(GTextStringGraphic*) override {
    calls.emplace_back("DrawText");
    return 0;
  }
  // The status 3 is what the GDownloadFace test looks for: PutCommand hands it back as an error
  // command.
  uint16_t DownloadFace(GDownloadFace*) override {
    calls.emplace_back("DownloadFace");
    return 3;
  }
  std::vector<std::string> calls;
};

// A null array means that no character moves on that axis, and the result keeps this apart from an
// array of zeros.
std::optional<Advances> ArrayOf(const int16_t* advances, uint16_t count) {
  return advances != nullptr ? std::optional<Advances>(Advances(advances, advances + count)) : std::nullopt;
}

// A test font whose break character is the space; angle A as given.
TestFont* NewTurnedFont(float angleA = 0) {
  GFontDescriptor descriptor = SampleDescriptor();
  descriptor.fourthCharacter = 32;
  GFontPlacement placement;
  placement.angleA = angleA;
  return new TestFont(descriptor, placement, 5);
}

TEST(GTextStringGraphic, AdvancesComeFromTheStepsBetweenPositions) {
  struct Case {
    std::vector<GPoint> positions;
    GPoint start;
    std::optional<Advances> x;
    std::optional<Advances> y;
  };
  // An advance is the next position less this one, and the last character, with no next, gets 0:
  // 110 - 100 = 10, 125 - 110 = 15, 0. An axis without any step has a null array. The first
  // position becomes the position of the text.
  const Case cases[] = {
      {{{100, 50}, {110, 50}, {125, 50}}, {100, 50}, Advances{10, 15, 0}, std::nullopt},
      {{{7, 8}, {7, 8}, {7, 8}}, {7, 8}, std::nullopt, std::nullopt},
      {{{0, 0}, {0, 5}, {3, 5}}, {0, 0}, Advances{0, 3, 0}, Advances{5, 0, 0}},
      // Fewer positions than codes: the missing ones stand where the last one does.
      {{{1, 1}, {4, 1}}, {1, 1}, Advances{3, 0, 0}, std::nullopt},
  };
  const Codes codes = {0x41, 0x42, 0x43};
  for (const Case& c : cases) {
    const GTextStringGraphic text(nullptr, codes, true, 16, c.positions, 0, nullptr);
    EXPECT_EQ(text.Position(), c.start);
    ASSERT_NE(text.GetEscapements(), nullptr);
    EXPECT_EQ(ArrayOf(text.GetEscapements()->XAdvances(), 3), c.x);
    EXPECT_EQ(ArrayOf(text.GetEscapements()->YAdvances(), 3), c.y);
    // This constructor keeps two-byte codes although 0x41 to 0x43 would fit in one, and the total
    // advance stays 0 whatever the positions are.
    EXPECT_EQ(text.GetText()->CodeWidth(), 2);
    EXPECT_EQ(text.TotalAdvance(), 0);
  }
}

TEST(GTextStringGraphic, EncodedCharactersBecomeCodesOfTheirWidth) {
  struct Case {
    const char* name;
    int32_t encoding;
    Bytes bytes;
    Advances advances;
    int32_t width;
    Codes codes;
    Advances merged;
  };
  // A lead byte with a byte after it makes one code, and their advances are added: 0x82 0xA0
  // becomes 0x82A0 with 4 + 5 = 9. One such pair makes the whole text two bytes wide. In Johab
  // 0x84 leads and 0x83 does not; under encoding 5 the bytes 0x82 0xA0 stay two codes.
  const Case cases[] = {
      {"shift-jis pair and a single byte", 17, {0x82, 0xA0, 0x41}, {4, 5, 6}, 2, {0x82A0, 0x41}, {9, 6}},
      {"lead byte last stays one byte", 17, {0x41, 0x82}, {1, 2}, 1, {0x41, 0x82}, {1, 2}},
      {"no lead byte keeps bytes", 18, {0x41, 0x42}, {1, 2}, 1, {0x41, 0x42}, {1, 2}},
      {"johab lead bytes", 22, {0x84, 0x41, 0x83, 0x41}, {1, 1, 1, 1}, 2, {0x8441, 0x83, 0x41}, {2, 1, 1}},
      {"single-byte set", 5, {0x82, 0xA0}, {1, 1}, 1, {0x82, 0xA0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GTextStringGraphic text(nullptr, c.encoding, std::span<const uint8_t>(c.bytes), c.advances.data(), 0,
                                  GPoint(3, 4), nullptr, nullptr);
    EXPECT_EQ(text.GetText()->CodeWidth(), c.width);
    EXPECT_EQ(text.GetText()->AllCodes(), c.codes);
    // CharacterCount is the number after merging, so the array is read at that length and not at
    // the number of input bytes.
    EXPECT_EQ(ArrayOf(text.GetEscapements()->XAdvances(), text.GetEscapements()->CharacterCount()), c.merged);
    int32_t total = 0;
    for (int16_t advance : c.merged) total += advance;
    EXPECT_EQ(text.TotalAdvance(), total);
    EXPECT_EQ(text.Position(), GPoint(3, 4));
  }
}

TEST(GTextStringGraphic, UnicodeUnitsThatFitInABytePackToEightBitsElseStayTheCallers) {
  const Codes latin = {0x41, 0x42};
  const Advances advances = {1, 1};
  const GTextStringGraphic packed(nullptr, 16, std::span<const uint16_t>(latin), advances.data(), 0, GPoint(), nullptr,
                                  nullptr);
  // Both units are below 0x100, so the text packs them into storage of its own, and AllCodes
  // widens them again.
  EXPECT_EQ(packed.GetText()->CodeWidth(), 1);
  EXPECT_TRUE(packed.GetText()->OwnsCodes());
  EXPECT_EQ(packed.GetText()->AllCodes(), latin);
  const Codes kana = {0x41, 0x3042};
  const GTextStringGraphic wide(nullptr, 16, std::span<const uint16_t>(kana), advances.data(), 0, GPoint(), nullptr,
                                nullptr);
  EXPECT_EQ(wide.GetText()->CodeWidth(), 2);
  // One unit above 0xFF stops the packing, and the text then points at the caller's array, which
  // has to outlive it.
  EXPECT_EQ(wide.GetText()->Units(), kana.data());
}

TEST(GTextStringGraphic, WidthsComeFromTheFontAndSpacingWidensThem) {
  ProviderMakerScope maker;
  const Bytes text = {'a', ' ', 'b'};
  // Every character 2 more, the break character 10 more on top.
  GTextSpacing spacing(GSpacingStepper{2, 1, 0, 0, 0}, GSpacingStepper{10, 1, 0, 5, 0}, 1, 0);
  const GTextStringGraphic spaced(new GDownloadableFontProxy(NewTurnedFont(), nullptr), 5,
                                  std::span<const uint8_t>(text), nullptr, 0, GPoint(), &spacing, nullptr);
  // The provider's width is 100 plus the code, so a gets 197 + 2 = 199, the space 132 + 10 = 142
  // and b 198 + 2 = 200. Their sum, 541, is the total advance.
  const Advances widths = {100 + 'a' + 2, 100 + ' ' + 10, 100 + 'b' + 2};
  EXPECT_EQ(ArrayOf(spaced.GetEscapements()->XAdvances(), 3), widths);
  EXPECT_EQ(spaced.TotalAdvance(), widths[0] + widths[1] + widths[2]);

  const GTextStringGraphic turned(new GDownloadableFontProxy(NewTurnedFont(90), nullptr), 5,
                                  std::span<const uint8_t>(text), nullptr, 0, GPoint(), nullptr, nullptr);
  // At 90 degrees the widths move to the y axis with the sign turned, -197 for a, and the x array
  // is absent.
  EXPECT_EQ(turned.GetEscapements()->XAdvances(), nullptr);
  EXPECT_EQ(turned.GetEscapements()->YAdvance(0), -(100 + 'a'));
}

TEST(GTextStringGraphic, UserDefinedCharactersByEncoding) {
  struct Case {
    int32_t encoding;
    uint16_t code;
    bool userDefined;
  };
  // The encoding decides, not the code alone: 0xC9A5 counts under 21 but not under 20. Ranges have
  // gaps too: under 19, 0xA140 and 0xA1A0 count but 0xA17F between them does not. Under 16, 0xEDE8
  // does not count, although Unicode's private use area runs on to U+F8FF.
  const Case cases[] = {
      {21, 0xC9A5, true},  {21, 0xC8A5, false}, {16, 0xE000, true},  {16, 0xEDE8, false}, {17, 0xF9FC, true},
      {18, 0xAA41, true},  {18, 0xA1A1, false}, {19, 0xA140, true},  {19, 0xA17F, false}, {19, 0xA1A0, true},
      {19, 0xAFA1, true},  {19, 0xF8A0, false}, {23, 0x8E40, true},  {23, 0xC9A1, false}, {20, 0xC9A5, false},
      {22, 0xF040, false},
  };
  for (const Case& c : cases) {
    // The plain 0x41 comes first, so the search has to go on past a code that is not user-defined.
    const Codes codes = {0x41, c.code};
    const GTextStringGraphic text(nullptr, codes, true, c.encoding, std::vector<GPoint>{}, 0, nullptr);
    EXPECT_EQ(text.HasUserDefinedChars(), c.userDefined) << c.encoding << " " << std::hex << c.code;
  }
  // The bytes of 0xC9A5 from the first case, held here as two 8-bit codes.
  const Bytes bytes = {0xC9, 0xA5};
  const GTextStringGraphic narrow(nullptr, 5, std::span<const uint8_t>(bytes), nullptr, 0, GPoint(), nullptr, nullptr);
  EXPECT_FALSE(narrow.HasUserDefinedChars()) << "8-bit text never";
}

TEST(GTextStringGraphic, ContainsAnyCodeSearchesTheSortedList) {
  const Bytes bytes = {'x', 'y'};
  const GTextStringGraphic text(nullptr, 5, std::span<const uint8_t>(bytes), nullptr, 0, GPoint(), nullptr, nullptr);
  // The lists are passed in ascending order; keep new cases sorted too.
  EXPECT_TRUE(text.ContainsAnyCode(Codes{'a', 'y', 'z'}));
  EXPECT_FALSE(text.ContainsAnyCode(Codes{'a', 'b'}));
  EXPECT_FALSE(text.ContainsAnyCode({}));
  // With no text the answer is false even for code 0, so absence is not taken for a zero code.
  EXPECT_FALSE(GTextStringGraphic().ContainsAnyCode(Codes{0}));
}

TEST(GTextStringGraphic, EquivalenceIgnoresThePerRunFlagAndCopiesKeepAbsentParts) {
  const Codes codes = {1, 2};
  const std::vector<GPoint> at = {{0, 0}, {5, 0}};
  const GTextStringGraphic a(nullptr, codes, true, 16, at, 0, nullptr);
  // Differs from a in the per-run flag, 7 against 0, and in the bool before the encoding, and
  // still counts as equivalent.
  const GTextStringGraphic b(nullptr, codes, false, 16, at, 7, nullptr);
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  // Steps by the same 5 units as a, so the advances agree and the start position alone makes the
  // difference.
  const GTextStringGraphic moved(nullptr, codes, true, 16, std::vector<GPoint>{{1, 0}, {6, 0}}, 0, nullptr);
  EXPECT_FALSE(a.IsEquivalentTo(&moved));
  const GTextStringGraphic empty;
  std::unique_ptr<GTextStringGraphic> copy(static_cast<GTextStringGraphic*>(empty.CreateCopy()));
  EXPECT_EQ(copy->GetText(), nullptr);
  EXPECT_EQ(copy->GetFont(), nullptr);
  EXPECT_TRUE(copy->IsEquivalentTo(&empty));
  EXPECT_FALSE(a.IsEquivalentTo(&empty)) << "one text absent";
  // The copy owns its codes although b was built with false, and it carries the per-run flag that
  // equivalence ignores.
  std::unique_ptr<GTextStringGraphic> full(static_cast<GTextStringGraphic*>(b.CreateCopy()));
  EXPECT_EQ(full->GetPerRunFlag(), 7);
  EXPECT_TRUE(full->GetText()->OwnsCodes());
}

TEST(GTextStringGraphic, KeepingOrStoringRegistersTheCodesWithTheFontAndOwnsThem) {
  ProviderMakerScope maker;
  TestFont* font = NewTurnedFont();
  Codes callers = {0x41, 0x42, 0x43};
  const std::vector<GPoint> at = {{0, 0}};
  GCommandRef text(
      new GTextStringGraphic(new GDownloadableFontProxy(font, nullptr), callers, false, 16, at, 0, nullptr));
  auto* graphic = static_cast<GTextStringGraphic*>(text.Get());
  graphic->MakeOwnedCopy();
  // The caller's array changes after MakeOwnedCopy, so reading 0x41 back proves that the text no
  // longer looks at it.
  callers[0] = 0;
  EXPECT_EQ(graphic->GetText()->CodeAt(0), 0x41);
  // The whole list is compared, so a second registration would fail here.
  EXPECT_EQ(font->calls, std::vector<std::string>{"register 3 2"});
  TextDevice device;
  GCommandRef(device.PutCommand(graphic)).Get();
  EXPECT_EQ(device.calls, std::vector<std::string>{"DrawText"});
}

TEST(GDownloadFace, RegistersItsDownloadAndExecutesAsDownloadFace) {
  ProviderMakerScope maker;
  TestFont* font = NewTurnedFont();
  GCommandRef face(new GDownloadFace(new GDownloadableFontProxy(font, nullptr), 9));
  auto* command = static_cast<GDownloadFace*>(face.Get());
  // The name is longer than the limit and is cut to it, not refused.
  command->SetFaceName(std::u16string(200, u'x'));
  EXPECT_EQ(command->FaceName().size(), GDownloadFace::kMaximumFaceNameLength);
  command->SetValue(4);
  command->MakeOwnedCopy();
  // MakeOwnedCopy has led to the download request, with the 9 from the constructor passed on to
  // the font.
  EXPECT_EQ(font->calls, std::vector<std::string>{"download 2 9"});
  TextDevice device;
  GCommandRef result(device.PutCommand(command));
  EXPECT_EQ(device.calls, std::vector<std::string>{"DownloadFace"});
  EXPECT_EQ(result->ClassId(), 714) << "the status comes back as an error command";

  // A copy takes the download word and shares the font but drops the face name and the value,
  // which was 4. It still counts as equivalent, so the comparison does not look at those two.
  std::unique_ptr<GDownloadFace> copy(static_cast<GDownloadFace*>(command->CreateCopy()));
  EXPECT_EQ(copy->DownloadWord(), 9);
  EXPECT_EQ(copy->GetFont()->Font(), font);
  EXPECT_TRUE(copy->FaceName().empty());
  EXPECT_EQ(copy->Value(), 0);
  EXPECT_TRUE(copy->IsEquivalentTo(command));
  // Same download word but no font: the font takes part in the comparison.
  const GDownloadFace other(nullptr, 9);
  EXPECT_FALSE(other.IsEquivalentTo(command));
  for (uint16_t id : {806, 601, 751}) EXPECT_TRUE(command->IsDerivedFrom(id));
  EXPECT_FALSE(command->IsDerivedFrom(602));
}

class TextGraphicFileTest : public model::test::ModelFileFixture {
 protected:
  // Registration waits for the constructor body, when both members exist. They are destroyed in
  // reverse order of declaration, so the driver goes before the directory it is registered in.
  TextGraphicFileTest() { directory_.Register(driver_); }
  DirectoryScope directory_;
  JobDriverDouble driver_{0x51};
  ProviderMakerScope maker_;
};

TEST_F(TextGraphicFileTest, TextGraphicsAndDownloadsRoundTripWithTheirFontsThroughTheJobsDatabase) {
  TestFont* font = NewTurnedFont();
  font->AddHolder();  // the test's own hold, so that the font outlives the makers' objects
  // A local pointer, so that the [=] lambdas copy it instead of reaching the member through this.
  auto* driver = &driver_;
  // The makers cover text with a font, text without one and default objects, whose absent parts
  // must survive storing as well.
  const std::vector<std::function<MPersistentObject*()>> makers = {
      [=] {
        const Codes codes = {0x41, 0x3042};
        return new GTextStringGraphic(new GDownloadableFontProxy(font, driver), codes, true, 16,
                                      std::vector<GPoint>{{10, 20}, {30, 20}}, 1, nullptr);
      },
      [] {
        const Bytes bytes = {0x82, 0xA0, 0x41};
        const Advances advances = {1, 2, 3};
        return new GTextStringGraphic(nullptr, 17, std::span<const uint8_t>(bytes), advances.data(), 0,
                                      GPoint(-5, 5), nullptr, nullptr);
      },
      [] { return new GTextStringGraphic(); },
      [=] { return new GDownloadFace(new GDownloadableFontProxy(font, driver), -3); },
      [] { return new GDownloadFace(); },
  };
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams(makers);
  ExpectFileRoundTripsWithMatchingStoredSize(makers);
  // Two makers wrap the same font and both helpers run over them, yet the driver's database ends
  // with a single entry.
  EXPECT_EQ(driver_.Database().EntryCount(), 1U);
  // The calls are searched and not compared as a whole, because the helpers work with several
  // objects over this one font.
  EXPECT_NE(std::find(font->calls.begin(), font->calls.end(), "register 2 2"), font->calls.end());
  EXPECT_NE(std::find(font->calls.begin(), font->calls.end(), "download 2 -3"), font->calls.end());
  // Gives back the test's own hold; when DropHolder reports 0, nobody else holds the font and the
  // test deletes it.
  if (font->DropHolder() == 0) delete font;
}

TEST_F(TextGraphicFileTest, EscapementsShorterThanTheTextFailTheRestore) {
  const Codes codes = {1, 2, 3};
  // Steps of 1 in x and none in y give the advances 1, 1, 0 for three characters.
  GTextStringGraphic text(nullptr, codes, true, 16, std::vector<GPoint>{{0, 0}, {1, 0}, {2, 0}}, 0, nullptr);
  GTextEscapements* escapements = text.GetEscapements();
  ASSERT_NE(escapements, nullptr);
  const Bytes good = Save(&text);
  std::unique_ptr<GTextStringGraphic> restored(Restore<GTextStringGraphic>(good));
  // The undamaged file must restore, or the null results below would say nothing about the damage.
  ASSERT_NE(restored, nullptr);
  // The objects as they stand inside a graph: their files less the 4-byte magic.
  const GTextEscapements shortOne(Advances{1, 1}, std::nullopt, 2);
  const Bytes shortFile = Save(&shortOne);
  const Bytes whole(shortFile.begin() + 4, shortFile.end());
  // Saved on their own, the same escapements give the byte run to look for inside the text's file.
  const GTextEscapements longOne(*escapements);
  const Bytes longFile = Save(&longOne);
  const Bytes longBytes(longFile.begin() + 4, longFile.end());
  // Escapements of two characters spliced in place of the stored ones of three.
  const auto at = std::search(good.begin(), good.end(), longBytes.begin(), longBytes.end());
  ASSERT_NE(at, good.end());
  Bytes damaged(good.begin(), at);
  damaged.insert(damaged.end(), whole.begin(), whole.end());
  damaged.insert(damaged.end(), at + static_cast<long>(longBytes.size()), good.end());
  // The spliced object is well formed in itself, but two advances cannot serve three codes, so the
  // restore gives no object.
  EXPECT_EQ(Restore<GTextStringGraphic>(damaged), nullptr);
  // Cutting 1, 6 or 20 bytes off the end makes the data run out at different places; a half-read
  // text must not come back from any of them.
  for (size_t cut : {size_t{1}, size_t{6}, size_t{20}}) {
    EXPECT_EQ(Restore<GTextStringGraphic>(Bytes(good.begin(), good.end() - static_cast<long>(cut))), nullptr) << cut;
  }
}

}  // namespace
}  // namespace writers::fonts::test
