// DEVMODEs damaged in every way an application or an old driver produces them, fed to the
// merge and the validation: nothing is read past the bytes the record declares, no box is
// shown, the valid public fields are taken and the rest stay, and the handler keeps a valid
// DEVMODE of the current layout.

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "DevModeTestSupport.h"
#include "FakeDevModeDriver.h"
#include "model/attributes/AttributeIds.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/WorldTest.h"

namespace devmode::test {
namespace {

using Layout = GDevModeLayout;
using Bytes = std::vector<uint8_t>;
constexpr size_t kPrivateAt = Layout::kPublicSize;
constexpr size_t kSettingsAt = kPrivateAt + Layout::kSettingsAt;

void PutU16(Bytes& bytes, size_t at, uint16_t value) { Layout::PutU16(bytes, at, value); }
DEVMODEW& Public(Bytes& bytes) { return AsDevMode(bytes); }

// The first byte of a zlib stream over the settings stream, whose 20 marker bytes come first.
Bytes WithWrongPrefix(Bytes bytes) {
  const uint16_t length = U16At(bytes, kPrivateAt + Layout::kPackedLengthAt);
  Bytes plain(4096);
  uLongf plainSize = plain.size();
  EXPECT_EQ(uncompress(plain.data(), &plainSize, &bytes[kSettingsAt], length), Z_OK);
  plain[0] = 'x';
  Bytes packed(1000);
  uLongf packedSize = packed.size();
  EXPECT_EQ(compress2(packed.data(), &packedSize, plain.data(), plainSize, Z_DEFAULT_COMPRESSION), Z_OK);
  std::copy_n(packed.begin(), packedSize, bytes.begin() + kSettingsAt);
  PutU16(bytes, kPrivateAt + Layout::kPackedLengthAt, static_cast<uint16_t>(packedSize));
  return bytes;
}

struct Corruption {
  const char* what;
  std::function<void(Bytes&)> damage;
  int16_t copies;        // what the merge leaves in Copies
  bool privateSettings;  // whether the packed settings were taken
};

class DevModeCorruptorTest : public plat::test::WorldTest {
 protected:
  // A DEVMODE of the current layout whose packed settings hold Copies 5 and symmetric
  // margins and whose public part says 5 copies; the handler under test starts with 1.
  Bytes Good() {
    GNTDevModeHandler source(driver);
    Set(source, attr::kCopies, 5);
    Set(source, attr::kKZSymmetricalMargins, 1);
    EXPECT_EQ(source.Refresh(nullptr), 1);
    return CopiedOut(source);
  }

  FakeDevModeDriver driver;
};

TEST_F(DevModeCorruptorTest, DamagedDevModesMergeWhatIsValidAndLeaveAValidDevMode) {
  const std::vector<Corruption> corruptions{
      {"intact", [](Bytes&) {}, 5, true},
      {"dmSize below the oldest layout", [](Bytes& b) { Public(b).dmSize = 60; }, 1, false},
      {"dmSize short of dmCopies", [](Bytes& b) { Public(b).dmSize = 80; }, 1, false},
      {"dmSize short of the form name", [](Bytes& b) { Public(b).dmSize = 100; }, 5, false},
      {"dmSize odd", [](Bytes& b) { Public(b).dmSize = 219; }, 5, false},
      {"dmSize larger than the public part", [](Bytes& b) { Public(b).dmSize = 300; }, 5, false},
      {"dmDriverExtra 0", [](Bytes& b) { Public(b).dmDriverExtra = 0; }, 5, false},
      {"dmDriverExtra short", [](Bytes& b) { Public(b).dmDriverExtra = 30; }, 5, false},
      {"dmDriverExtra huge", [](Bytes& b) { Public(b).dmDriverExtra = 60000; }, 5, false},
      {"dmFields past a short dmSize", [](Bytes& b) { Public(b).dmSize = 90; Public(b).dmFields = 0xFFFFFFFF; }, 5, false},
      {"a foreign private part", [](Bytes& b) { std::copy_n("Other Driver", 13, b.begin() + kPrivateAt + 4); }, 5, false},
      {"wrong total", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kTotalAt, 2000); }, 5, false},
      {"wrong header size", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kHeaderSizeAt, 0); }, 5, false},
      {"capacity past the record", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kCapacityAt, 60000); }, 5, false},
      {"packed length past the capacity", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kPackedLengthAt, 950); }, 5, false},
      {"packed length past a shorter record",
       [](Bytes& b) {
         Public(b).dmDriverExtra = 300;
         PutU16(b, kPrivateAt + Layout::kTotalAt, 520);
       },
       5, false},
      {"truncated zlib stream",
       [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kPackedLengthAt, U16At(b, kPrivateAt + Layout::kPackedLengthAt) / 2); }, 5,
       false},
      {"bit-flipped zlib stream", [](Bytes& b) { b[kSettingsAt + 20] ^= 0x10; }, 5, false},
      {"settings stream with a wrong prefix", [](Bytes& b) { b = WithWrongPrefix(b); }, 5, false},
      {"paper size 77", [](Bytes& b) { Public(b).dmPaperSize = 77; Public(b).dmFields |= DM_PAPERSIZE; }, 5, true},
      {"copies -3", [](Bytes& b) { Public(b).dmCopies = -3; }, 5, true},
      {"copies 30000 without a private part",
       [](Bytes& b) {
         Public(b).dmCopies = 30000;
         Public(b).dmDriverExtra = 0;
       },
       1, false},
      {"scale -1", [](Bytes& b) { Public(b).dmScale = -1; Public(b).dmFields |= DM_SCALE; }, 5, true},
      {"resolution 1234 dpi",
       [](Bytes& b) {
         Public(b).dmPrintQuality = 1234;
         Public(b).dmYResolution = 1234;
       },
       5, true},
      {"quality -9", [](Bytes& b) { Public(b).dmPrintQuality = -9; Public(b).dmFields &= ~DM_YRESOLUTION; }, 5, true},
      {"orientation 7", [](Bytes& b) { Public(b).dmOrientation = 7; Public(b).dmFields |= DM_ORIENTATION; }, 5, true},
      {"duplex 9 and colour 0", [](Bytes& b) { Public(b).dmDuplex = 9; Public(b).dmColor = 0; }, 5, true},
      {"unterminated form name",
       [](Bytes& b) {
         std::fill(std::begin(Public(b).dmFormName), std::end(Public(b).dmFormName), u'W');
         Public(b).dmFields |= DM_FORMNAME;
         Public(b).dmDefaultSource = DMBIN_FORMSOURCE;
         Public(b).dmFields |= DM_DEFAULTSOURCE;
       },
       5, true},
      {"spec version 0x0300", [](Bytes& b) { Public(b).dmSpecVersion = 0x0300; Public(b).dmDriverExtra = 0; }, 1, false},
  };
  const Bytes good = Good();
  for (const Corruption& corruption : corruptions) {
    SCOPED_TRACE(corruption.what);
    Bytes bytes = good;
    corruption.damage(bytes);
    const auto* header = reinterpret_cast<const DEVMODEW*>(bytes.data());
    bytes.resize(size_t{header->dmSize} + header->dmDriverExtra, 0);
    const CallerDevMode caller(bytes);

    GNTDevModeHandler handler(driver);
    DWORD invalid = 0;
    (void)handler.ValidatePublic(caller.Get(), GDevModeHandler::kCheckAll, invalid);
    ASSERT_EQ(handler.MergeIn(&caller.Get()), 1);
    EXPECT_EQ(ValueIn(handler, attr::kCopies), corruption.copies);
    EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), corruption.privateSettings ? 1 : 0);
    EXPECT_EQ(ValueIn(handler, attr::kOrientation), 0);
    EXPECT_EQ(ValueIn(handler, attr::kResolutionX), 600);
    EXPECT_EQ(ValueIn(handler, attr::kPaperSize), 1);
    EXPECT_TRUE(GNTDevModeHandler::IsCurrentLayout(*handler.GetDevMode()));
    EXPECT_EQ(handler.ValidatePublic(*handler.GetDevMode(), GDevModeHandler::kCheckAll, invalid), 1) << invalid;
    EXPECT_EQ(handler.GetDevMode()->dmScale, 100);
    EXPECT_NE(handler.UnpackSettings(std::span<const uint8_t>(handler.Bytes()).subspan(kPrivateAt), 0), nullptr);
  }
}

}  // namespace
}  // namespace devmode::test
