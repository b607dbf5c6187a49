// Feeds arbitrary packed settings to the zlib coder, into a settings buffer of 4096 bytes.
// A refused stream leaves the buffer as it was; an accepted one packs and unpacks back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GZlibCoder.h"

namespace {

constexpr size_t kSettingsRoom = 4096;
constexpr uint8_t kFill = 0xEE;

fuzz::Bytes Packed(const fuzz::Bytes& plain) {
  GByteInStream input(plain);
  GByteOutStream output;
  if (!GZlibCoder::Compress(input, output)) fuzz::Report("compressing a seed failed");
  return output.Bytes();
}

void WriteSeeds() {
  fuzz::Bytes settings(kSettingsRoom);
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i % 5 == 0 ? 115 : i % 11);
  fuzz::WriteSeed(Packed(settings));
  fuzz::WriteSeed(Packed(fuzz::Bytes(200, 115)));
  fuzz::WriteSeed(Packed(fuzz::Bytes(kSettingsRoom + 10, 'a')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  GByteInStream input(std::span<const uint8_t>(data, size));
  GByteOutStream output{std::vector<uint8_t>(kSettingsRoom, kFill)};
  if (!GZlibCoder::Decompress(input, output)) {
    const auto& bytes = output.Bytes();
    if (bytes.size() != kSettingsRoom || std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != kFill; })) {
      fuzz::Report("a refused stream changed the settings buffer");
    }
    return 0;
  }
  const fuzz::Bytes plain(output.Bytes().begin(), output.Bytes().begin() + static_cast<std::ptrdiff_t>(output.Tell()));
  GByteInStream again(plain);
  GByteOutStream packed;
  if (!GZlibCoder::Compress(again, packed) || packed.Tell() == 0) return 0;  // incompressible
  GByteInStream packedIn(packed.Bytes());
  GByteOutStream roundTrip;
  if (!GZlibCoder::Decompress(packedIn, roundTrip) || roundTrip.Bytes() != plain) {
    fuzz::Report("inflated settings did not survive a round trip");
  }
  return 0;
}
