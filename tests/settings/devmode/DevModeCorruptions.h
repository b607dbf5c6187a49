#pragma once
// DEVMODEs damaged in every way an application or an old driver produces them. The table is
// shared by the handler's tests and the module's entry-point tests, so it reads and writes
// the record's bytes itself and needs nothing but the layout's constants and zlib.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/spooler/DevMode.h"
#include "settings/devmode/GDevModeLayout.h"

namespace devmode::test {

struct Corruption {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
  // What a merge takes from a DEVMODE whose packed settings and public part both hold 5
  // copies, into settings holding 1: the copies it leaves, and whether the packed
  // settings were taken.
  int16_t copies;
  bool privateSettings;
  // Whether the damaged record is still of the driver's current layout.
  bool currentLayout;
};

namespace corruption {

using Bytes = std::vector<uint8_t>;
using Layout = GDevModeLayout;
inline constexpr size_t kPrivateAt = Layout::kPublicSize;
inline constexpr size_t kSettingsAt = kPrivateAt + Layout::kSettingsAt;

inline void PutU16(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
inline uint16_t U16(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
inline DEVMODEW& Public(Bytes& bytes) { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }
inline uint16_t PackedLength(const Bytes& bytes) { return U16(bytes, kPrivateAt + Layout::kPackedLengthAt); }

// The first byte of the settings stream, whose 20 marker bytes come first, changed under a
// zlib stream that is itself sound.
inline void WrongPrefix(Bytes& bytes) {
  Bytes plain(4096);
  uLongf plainSize = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &plainSize, &bytes[kSettingsAt], PackedLength(bytes)), Z_OK);
  plain[0] = 'x';
  Bytes packed(1000);
  uLongf packedSize = packed.size();
  ASSERT_EQ(compress2(packed.data(), &packedSize, plain.data(), plainSize, Z_DEFAULT_COMPRESSION), Z_OK);
  std::copy_n(packed.begin(), packedSize, bytes.begin() + kSettingsAt);
  PutU16(bytes, kPrivateAt + Layout::kPackedLengthAt, static_cast<uint16_t>(packedSize));
}

}  // namespace corruption

inline std::vector<Corruption> DevModeCorruptions() {
  using namespace corruption;
  return {
      {"intact", [](Bytes&) {}, 5, true, true},
      {"dmSize below the oldest layout", [](Bytes& b) { Public(b).dmSize = 60; }, 1, false, false},
      {"dmSize short of dmCopies", [](Bytes& b) { Public(b).dmSize = 80; }, 1, false, false},
      {"dmSize short of the form name", [](Bytes& b) { Public(b).dmSize = 100; }, 5, false, false},
      {"dmSize odd", [](Bytes& b) { Public(b).dmSize = 219; }, 5, false, false},
      {"dmSize larger than the public part", [](Bytes& b) { Public(b).dmSize = 300; }, 5, false, false},
      {"dmDriverExtra 0", [](Bytes& b) { Public(b).dmDriverExtra = 0; }, 5, false, false},
      {"dmDriverExtra short", [](Bytes& b) { Public(b).dmDriverExtra = 30; }, 5, false, false},
      {"dmDriverExtra huge", [](Bytes& b) { Public(b).dmDriverExtra = 60000; }, 5, false, false},
      {"dmFields past a short dmSize", [](Bytes& b) { Public(b).dmSize = 90; Public(b).dmFields = 0xFFFFFFFF; }, 5, false,
       false},
      {"a foreign private part", [](Bytes& b) { std::copy_n("Other Driver", 13, b.begin() + kPrivateAt + 4); }, 5, false,
       true},
      {"wrong total", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kTotalAt, 2000); }, 5, false, false},
      {"wrong header size", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kHeaderSizeAt, 0); }, 5, false, false},
      {"capacity past the record", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kCapacityAt, 60000); }, 5, false, false},
      {"packed length past the capacity", [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kPackedLengthAt, 950); }, 5,
       false, true},
      {"packed length past a shorter record",
       [](Bytes& b) {
         Public(b).dmDriverExtra = 300;
         PutU16(b, kPrivateAt + Layout::kTotalAt, 520);
       },
       5, false, false},
      {"truncated zlib stream",
       [](Bytes& b) { PutU16(b, kPrivateAt + Layout::kPackedLengthAt, PackedLength(b) / 2); }, 5, false, true},
      {"bit-flipped zlib stream", [](Bytes& b) { b[kSettingsAt + 20] ^= 0x10; }, 5, false, true},
      {"settings stream with a wrong prefix", WrongPrefix, 5, false, true},
      {"paper size 77", [](Bytes& b) { Public(b).dmPaperSize = 77; Public(b).dmFields |= DM_PAPERSIZE; }, 5, true, true},
      {"copies -3", [](Bytes& b) { Public(b).dmCopies = -3; }, 5, true, true},
      {"copies 30000 without a private part",
       [](Bytes& b) {
         Public(b).dmCopies = 30000;
         Public(b).dmDriverExtra = 0;
       },
       1, false, false},
      {"scale -1", [](Bytes& b) { Public(b).dmScale = -1; Public(b).dmFields |= DM_SCALE; }, 5, true, true},
      {"resolution 1234 dpi",
       [](Bytes& b) {
         Public(b).dmPrintQuality = 1234;
         Public(b).dmYResolution = 1234;
       },
       5, true, true},
      {"quality -9", [](Bytes& b) { Public(b).dmPrintQuality = -9; Public(b).dmFields &= ~DM_YRESOLUTION; }, 5, true,
       true},
      {"orientation 7", [](Bytes& b) { Public(b).dmOrientation = 7; Public(b).dmFields |= DM_ORIENTATION; }, 5, true,
       true},
      {"duplex 9 and colour 0", [](Bytes& b) { Public(b).dmDuplex = 9; Public(b).dmColor = 0; }, 5, true, true},
      {"unterminated form name",
       [](Bytes& b) {
         std::fill(std::begin(Public(b).dmFormName), std::end(Public(b).dmFormName), u'W');
         Public(b).dmFields |= DM_FORMNAME;
         Public(b).dmDefaultSource = DMBIN_FORMSOURCE;
         Public(b).dmFields |= DM_DEFAULTSOURCE;
       },
       5, true, true},
      {"spec version 0x0300", [](Bytes& b) { Public(b).dmSpecVersion = 0x0300; Public(b).dmDriverExtra = 0; }, 1, false,
       false},
  };
}

// The damaged record as a caller hands it over: exactly as long as it says it is.
inline std::vector<uint8_t> Damaged(const std::vector<uint8_t>& good, const Corruption& corruption) {
  std::vector<uint8_t> bytes = good;
  corruption.damage(bytes);
  const auto& header = *reinterpret_cast<const DEVMODEW*>(bytes.data());
  bytes.resize(size_t{header.dmSize} + header.dmDriverExtra, 0);
  return {bytes.begin(), bytes.end()};  // no spare capacity behind the record
}

}  // namespace devmode::test
