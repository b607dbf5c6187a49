/*
 * Drives GNTDevModeHandler through the round trip of its settings: Set changes the attribute tree,
 * Refresh packs the tree into the handler's DEVMODE, CopiedOut takes the bytes, and MergeIn reads
 * them into another handler. Several tests damage or rebuild the bytes between the last two steps.
 * Symmetric margins act as the witness for the packed settings because no public field carries
 * them, while copies can arrive either way. Refresh has to come before CopiedOut, or the bytes
 * lack the changed settings.
 */
#include "model/attributes/AttributeAccess.h"
#include "settings/devmode/GDevModeConverter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <string>

#include "DevModeTestSupport.h"
#include "FakeDevModeDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextOutStream.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/WorldTest.h"

namespace devmode::test {
namespace {

using Layout = GDevModeLayout;
constexpr size_t kPrivateAt = Layout::kPublicSize;
constexpr size_t kSettingsAt = kPrivateAt + Layout::kSettingsAt;

// The fixed seed gives the same text on each run. A random letter carries about 4.7 bits, so 3000
// of them need some 1760 bytes however they are packed, well above the 902 bytes of the settings
// area.
std::string RandomLetters(size_t count) {
  std::mt19937 random(7);
  std::string text(count, 'a');
  for (char& c : text) c = static_cast<char>('a' + random() % 26);
  return text;
}

std::vector<uint8_t> TextForm(const MPersistentObject& tree) {
  OLMemoryStreamBuf sink;
  {
    OLTextOutStream out(sink);
    OLSaveObject(out, &tree);
  }
  return sink.Bytes();
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& plain) {
  // compressBound is the worst case for this length, so compress2 cannot run out of room. It sets
  // size to the bytes used, and the rest is cut off.
  std::vector<uint8_t> packed(compressBound(plain.size()));
  uLongf size = packed.size();
  EXPECT_EQ(compress2(packed.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  packed.resize(size);
  return packed;
}

std::vector<uint8_t> Lzw(const std::vector<uint8_t>& plain) {
  GLzwCoder coder;
  EXPECT_TRUE(coder.AllocateBanks());
  GByteInStream in(plain);
  GByteOutStream out;
  EXPECT_TRUE(coder.Encode(in, out));
  return out.Bytes();
}

// Puts packed bytes into a DEVMODE of the current layout and sets the packed length.
void PutPacked(std::vector<uint8_t>& devMode, const std::vector<uint8_t>& packed) {
  ASSERT_LE(packed.size(), Layout::kCapacity);
  // Everything from the settings to the end of the record is cleared first, so that no tail of a
  // longer earlier stream stays behind the new one. The other sizes in the private header are left
  // as they were.
  std::fill(devMode.begin() + kSettingsAt, devMode.end(), uint8_t{0});
  std::copy(packed.begin(), packed.end(), devMode.begin() + kSettingsAt);
  Layout::PutU16(devMode, kPrivateAt + Layout::kPackedLengthAt, static_cast<uint16_t>(packed.size()));
}

class GDevModeConverterTest : public plat::test::WorldTest {
 protected:
  FakeDevModeDriver driver;
};

TEST_F(GDevModeConverterTest, RefreshPacksEverySettingAndAMergeCarriesThemAll) {
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kKZSymmetricalMargins, 1);  // no public field says this
  AttributeAccess::Find<GStringAttribute>(handler.GetSettings(), attr::kJobName)->SetValue("Quarterly report");
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  std::vector<uint8_t> bytes = CopiedOut(handler);
  const uint16_t packed = U16At(bytes, 266);
  EXPECT_GT(packed, 0u);
  EXPECT_LE(packed, 902u);
  EXPECT_EQ(bytes[kSettingsAt], 0x78) << "a zlib stream";

  GNTDevModeHandler other(driver);
  EXPECT_FALSE(other.IsSameDevMode(AsDevMode(bytes)));
  ASSERT_EQ(other.MergeIn(&AsDevMode(bytes)), 1);
  EXPECT_EQ(ValueIn(other, attr::kKZSymmetricalMargins), 1);
  EXPECT_STREQ(AttributeAccess::Find<GStringAttribute>(other.GetSettings(), attr::kJobName)->Value().Data(),
               "Quarterly report");
  EXPECT_TRUE(other.IsSameDevMode(AsDevMode(bytes)));
}

TEST_F(GDevModeConverterTest, SettingsThatDoNotCompressIntoTheAreaAreNotWritten) {
  GNTDevModeHandler handler(driver);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  const std::vector<uint8_t> before = CopiedOut(handler);
  std::unique_ptr<GAttributeComposite> large = driver.CreateDocumentSettings();
  // 3000 letters stay below the stream's 4096 bytes but cannot compress into 902. The 5000 further
  // down exceed 4096 before any compression.
  AttributeAccess::Find<GStringAttribute>(large.get(), attr::kJobName)->SetValue(RandomLetters(3000).c_str());
  EXPECT_EQ(handler.PackSettings(*large), 0);
  EXPECT_EQ(handler.Refresh(large.get()), 0) << "the caller is told";
  const std::vector<uint8_t> after = CopiedOut(handler);
  EXPECT_TRUE(std::equal(before.begin() + kPrivateAt, before.end(), after.begin() + kPrivateAt))
      << "the previous private part stays";
  AttributeAccess::Find<GStringAttribute>(large.get(), attr::kJobName)->SetValue(RandomLetters(5000).c_str());
  EXPECT_EQ(handler.PackSettings(*large), 0) << "a stream longer than 4096 bytes";
}

TEST_F(GDevModeConverterTest, AMergeThatCannotRepackFails) {
  // The long job name goes into the template before the handler is built, because the handler's
  // settings are copied from it. The caller's record holds public fields only, so the settings
  // that fail to pack are the handler's own.
  AttributeAccess::Find<GStringAttribute>(driver.settingsTemplate.get(), attr::kJobName)
      ->SetValue(RandomLetters(3000).c_str());
  GNTDevModeHandler handler(driver);
  std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
  EXPECT_EQ(handler.MergeIn(&AsDevMode(caller)), 0);
  EXPECT_EQ(handler.MergeIn(nullptr), 0);
}

TEST_F(GDevModeConverterTest, TheSignatureBlockIsNoOwnPrivatePartSoOnlyPublicFieldsMerge) {
  GNTDevModeHandler source(driver);
  Set(source, attr::kKZSymmetricalMargins, 1);
  Set(source, attr::kCopies, 5);
  ASSERT_EQ(source.Refresh(nullptr), 1);
  std::vector<uint8_t> bytes = CopiedOut(source);
  AsDevMode(bytes).dmDriverExtra = 952;  // 1172 - 220 is larger than 152
  // The zeros also wipe the header's sizes, among them the packed length at offset 46, so the
  // packed settings can no longer be found. Copies still arrive as 5 through the public field,
  // while the margins stay at the template's 0.
  std::fill(bytes.begin() + kPrivateAt, bytes.begin() + kPrivateAt + 152, uint8_t{0});
  std::copy_n("ZKZK", 4, bytes.begin() + kPrivateAt);
  Layout::PutU16(bytes, kPrivateAt + 4, 152);

  GNTDevModeHandler handler(driver);
  EXPECT_FALSE(handler.IsOwnPrivatePart(AsDevMode(bytes)));
  ASSERT_EQ(handler.MergeIn(&AsDevMode(bytes)), 1);
  EXPECT_EQ(ValueIn(handler, attr::kCopies), 5);
  EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), 0);
}

// Every size of the private part must agree with the record and with each other, and the
// packed length must fit the capacity, the area and the bytes the record holds.
TEST_F(GDevModeConverterTest, OwnPrivatePartNeedsEverySizeToAgree) {
  // Without the compact format the layout's own values are required as well.
  (void)AttributeAccess::SetValue(driver.GetModel(), attr::kCompactSettingsFormat, 0);
  GNTDevModeHandler handler(driver);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
  };
  // Offset 70 is dmDriverExtra in the public part. Several values miss by one, such as 1171 for a
  // total of 1172 and 903 for a capacity of 902, which holds the checks to the exact limit. A
  // capacity of 800 lies within the area and is refused only for differing from the layout's
  // value.
  const Case cases[] = {
      {"dmDriverExtra short of the header", 70, 40},
      {"dmDriverExtra short of the capacity", 70, 900},
      {"total size", kPrivateAt + Layout::kTotalAt, 1171},
      {"header size", kPrivateAt + Layout::kHeaderSizeAt, 48},
      {"capacity past the area", kPrivateAt + Layout::kCapacityAt, 903},
      {"capacity other than the layout's", kPrivateAt + Layout::kCapacityAt, 800},
      {"packed length past the capacity", kPrivateAt + Layout::kPackedLengthAt, 903},
      {"format mark", kPrivateAt + Layout::kFormatMarkAt, 3},
      {"driver name", kPrivateAt + Layout::kDriverNameAt, 'Y'},
  };
  const std::vector<uint8_t> good = CopiedOut(handler);
  EXPECT_TRUE(handler.IsOwnPrivatePart(CallerDevMode(good).Get()));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    std::vector<uint8_t> bytes = good;
    Layout::PutU16(bytes, test.at, test.value);
    const auto* devMode = reinterpret_cast<const DEVMODEW*>(bytes.data());
    // The record is cut to the length it now declares: an extra of 40 leaves 220 + 40 = 260 bytes.
    // CallerDevMode then allocates exactly that, so a read by the old size leaves the allocation.
    bytes.resize(std::min<size_t>(bytes.size(), size_t{devMode->dmSize} + devMode->dmDriverExtra));
    const CallerDevMode caller(bytes);
    EXPECT_FALSE(handler.IsOwnPrivatePart(caller.Get()));
    EXPECT_EQ(handler.MergeIn(&caller.Get()), 1) << "its public fields still merge";
  }
}

TEST_F(GDevModeConverterTest, APrivatePartAfterALargerPublicPartIsFoundAtDmSize) {
  GNTDevModeHandler source(driver);
  Set(source, attr::kKZSymmetricalMargins, 1);
  ASSERT_EQ(source.Refresh(nullptr), 1);
  const std::vector<uint8_t> own = CopiedOut(source);
  std::vector<uint8_t> bytes(own.begin(), own.begin() + kPrivateAt);
  // The filler takes bytes 220 to 227, so the private part starts at 228 and the total becomes
  // 1172 + 8 = 1180. dmSize and the total must both change, or the sizes no longer agree;
  // dmDriverExtra stays 952.
  bytes.resize(kPrivateAt + 8, 0xEE);  // a newer public part, 8 bytes longer
  bytes.insert(bytes.end(), own.begin() + kPrivateAt, own.end());
  AsDevMode(bytes).dmSize = kPrivateAt + 8;
  Layout::PutU16(bytes, kPrivateAt + 8 + Layout::kTotalAt, static_cast<uint16_t>(bytes.size()));
  GNTDevModeHandler handler(driver);
  const CallerDevMode caller(bytes);
  EXPECT_TRUE(handler.IsOwnPrivatePart(caller.Get())) << "the compact form accepts other sizes that agree";
  ASSERT_EQ(handler.MergeIn(&caller.Get()), 1);
  EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), 1);
}

// The older settings form is unpacked from the caller's DEVMODE, not from the handler's own.
TEST_F(GDevModeConverterTest, OlderFormsAreUnpackedFromTheCallersDevMode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> (*pack)(const std::vector<uint8_t>&);
  };
  for (const Case& test : {Case{"zlib", &Zlib}, Case{"LZW", &Lzw}}) {
    SCOPED_TRACE(test.what);
    std::unique_ptr<GAttributeComposite> old = driver.CreateDocumentSettings();
    (void)AttributeAccess::SetValue(old.get(), attr::kCopies, 9);
    // RemoveById hands the node back, so it is deleted here. The old tree has copies 9 and no
    // margins, the handler 3 and 1; a 3 or a 1 after the merge would mean that the handler's own
    // settings were used.
    delete old->RemoveById(attr::kKZSymmetricalMargins);
    GNTDevModeHandler handler(driver);
    Set(handler, attr::kCopies, 3);
    Set(handler, attr::kKZSymmetricalMargins, 1);
    ASSERT_EQ(handler.Refresh(nullptr), 1);
    std::vector<uint8_t> bytes = CopiedOut(handler);
    PutPacked(bytes, test.pack(TextForm(*old)));
    // The public part still says 3 copies; with DM_COPIES set, that value would replace the
    // unpacked 9.
    AsDevMode(bytes).dmFields &= ~DM_COPIES;

    ASSERT_EQ(handler.MergeIn(&AsDevMode(bytes)), 1);
    EXPECT_EQ(ValueIn(handler, attr::kCopies), 9);
    EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), 0) << "the template fills what the old tree lacks";
  }
}

TEST_F(GDevModeConverterTest, UnpackingRefusesWhatDoesNotFit) {
  GNTDevModeHandler handler(driver);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  std::vector<uint8_t> bytes = CopiedOut(handler);
  const auto privatePart = [&] { return std::span<const uint8_t>(bytes).subspan(kPrivateAt); };
  EXPECT_NE(handler.UnpackSettings(privatePart(), 0), nullptr);

  // 5000 equal bytes pack into very few, so the stream fits the area and only its inflated length
  // is too large.
  PutPacked(bytes, Zlib(std::vector<uint8_t>(5000, 115)));
  EXPECT_EQ(handler.UnpackSettings(privatePart(), 0), nullptr) << "inflates past the 4096-byte stream";
  PutPacked(bytes, Zlib(std::vector<uint8_t>(20000, 115)));
  EXPECT_EQ(handler.UnpackSettings(privatePart(), 0), nullptr) << "inflates past the inflate limit";

  // PutPacked stores length 3, which the next line sets to 0 while the first settings byte stays
  // 0x78. Clearing that byte afterwards gives the other form of an empty area; both are refused.
  PutPacked(bytes, {0x78, 0x9C, 1});
  Layout::PutU16(bytes, kPrivateAt + Layout::kPackedLengthAt, 0);
  EXPECT_EQ(handler.UnpackSettings(privatePart(), 0), nullptr) << "packed length 0 with a first byte";
  bytes[kSettingsAt] = 0;
  EXPECT_EQ(handler.UnpackSettings(privatePart(), 0), nullptr) << "no settings";
  EXPECT_EQ(handler.UnpackSettings(privatePart().first(Layout::kSettingsAt), 0), nullptr) << "no settings area";
}

TEST_F(GDevModeConverterTest, ReservedValueAndTimeOffsetComeWithAnAcceptedDevMode) {
  GNTDevModeHandler source(driver);
  // Both values must be set before Refresh, which writes them into the private part. In 16 bits
  // -120 is 65536 - 120 = 65416, or 0xFF88, and it has to come back signed.
  source.SetReservedValue(0x12345678);
  source.SetTimeOffset(-120);
  ASSERT_EQ(source.Refresh(nullptr), 1);
  std::vector<uint8_t> bytes = CopiedOut(source);
  EXPECT_EQ(GDevModeLayout::U32(bytes, 256), 0x12345678u);
  EXPECT_EQ(U16At(bytes, 260), 0xFF88);
  GNTDevModeHandler handler(driver);
  ASSERT_EQ(handler.MergeIn(&AsDevMode(bytes)), 1);
  EXPECT_EQ(handler.GetReservedValue(), 0x12345678u);
  EXPECT_EQ(handler.GetTimeOffset(), -120);
}

TEST_F(GDevModeConverterTest, CopiesOwnTheirBufferAndSettings) {
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kCopies, 4);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  GNTDevModeHandler copy(handler);
  EXPECT_NE(copy.GetSettings(), handler.GetSettings());
  EXPECT_NE(copy.GetDevMode(), handler.GetDevMode());
  EXPECT_TRUE(copy.IsSameDevMode(*handler.GetDevMode()));
  Set(copy, attr::kCopies, 6);
  ASSERT_EQ(copy.Refresh(nullptr), 1);
  EXPECT_EQ(ValueIn(handler, attr::kCopies), 4);
  handler.CopyFrom(copy);
  EXPECT_EQ(ValueIn(handler, attr::kCopies), 6);
  EXPECT_TRUE(handler.IsSameDevMode(*copy.GetDevMode()));
}

TEST_F(GDevModeConverterTest, ByteCopiesRefuseACountPastEitherBuffer) {
  GNTDevModeHandler handler(driver);
  struct Case {
    size_t destination, source, count;
    int answer;
  };
  // The third case exceeds the destination and the fourth the source; a count of 0 succeeds and
  // changes nothing. On refusal the expected bytes stay 0xEE, so a partial copy fails the test.
  for (const Case& c : {Case{8, 8, 8, 1}, Case{8, 8, 0, 1}, Case{4, 8, 5, 0}, Case{8, 4, 5, 0}}) {
    std::vector<uint8_t> to(c.destination, 0xEE);
    std::vector<uint8_t> from(c.source);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> expected = to;
    if (c.answer == 1) std::copy_n(from.begin(), c.count, expected.begin());
    for (auto copy : {&GNTDevModeHandler::CopyBytesOut, &GNTDevModeHandler::CopyBytesIn}) {
      std::vector<uint8_t> target = to;
      EXPECT_EQ((handler.*copy)(target, from, c.count), c.answer) << c.count;
      EXPECT_EQ(target, expected) << c.count;
    }
  }
  // Bytes 0 to 3 go to positions 2 to 5, so the ranges share two bytes. A plain forward copy would
  // read bytes it had already overwritten and give 1, 2, 1, 2, 1, 2.
  std::vector<uint8_t> overlapping{1, 2, 3, 4, 5, 6};
  ASSERT_EQ(handler.CopyBytesIn(std::span(overlapping).subspan(2), overlapping, 4), 1);
  EXPECT_EQ(overlapping, (std::vector<uint8_t>{1, 2, 1, 2, 3, 4}));
}

TEST_F(GDevModeConverterTest, PublicCopiesKeepTheOwnLayoutFields) {
  GNTDevModeHandler handler(driver);
  DEVMODEW out{};
  handler.CopyPublicOut(out);
  EXPECT_EQ(std::memcmp(&out, handler.GetDevMode(), Layout::kPublicSize), 0);

  // An older, shorter record with no private part: its fields within dmSize are taken,
  // those past it read as 0, and the own sizes stay.
  DEVMODEW older = out;
  older.dmSpecVersion = 0x0320;
  // The record ends at byte 102, where the form name begins. dmCopies at 86 is inside and is
  // taken; the X lies past the end and must not be, although the memory is there to read.
  older.dmSize = offsetof(DEVMODEW, dmFormName);
  older.dmDriverExtra = 0;
  older.dmCopies = 7;
  older.dmFormName[0] = u'X';
  handler.CopyPublicIn(older);
  const DEVMODEW& own = *handler.GetDevMode();
  EXPECT_EQ(own.dmCopies, 7);
  EXPECT_EQ(own.dmFormName[0], 0);
  EXPECT_EQ(own.dmSpecVersion, Layout::kSpecVersion);
  EXPECT_EQ(own.dmSize, Layout::kPublicSize);
  EXPECT_EQ(own.dmDriverExtra, Layout::kDriverExtra);
  EXPECT_TRUE(GNTDevModeHandler::IsCurrentLayout(own));
}

TEST_F(GDevModeConverterTest, PlaceholderQueriesGiveTheirFixedAnswers) {
  GNTDevModeHandler handler(driver);
  EXPECT_EQ(handler.IsNTHandler(), 1);
  EXPECT_EQ(handler.ReservedAnswer(), 0);
}

}  // namespace
}  // namespace devmode::test
