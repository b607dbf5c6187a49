// Feeds arbitrary packed settings to the zlib coder, into a settings buffer of 4096 bytes.
// A refused stream leaves the buffer as it was; an accepted one packs and unpacks back.
// zlib is not built with coverage, so the fuzzer is shown what it does instead: the states
// of an inflate of the stream are features, and the stream is handed to the coder twice, as
// it came and with its header check and trailing checksum made right, so that a changed
// stream gets past zlib's checks to the coder's own limits.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "LibraryFeatures.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GZlibCoder.h"

namespace {

constexpr size_t kSettingsRoom = 4096;
constexpr uint8_t kFill = 0xEE;
// The inflate that looks at a stream stops after this much output.
constexpr size_t kLookedAt = 4 * GZlibCoder::kInflateLimit;
constexpr uint8_t kPresetDictionary = 0x20;

fuzz::Bytes Packed(const fuzz::Bytes& plain) {
  GByteInStream input(plain);
  GByteOutStream output;
  if (!GZlibCoder::Compress(input, output)) fuzz::Report("compressing a seed failed");
  return output.Bytes();
}

// zlib's other block kinds and stream forms, which the coder's own packing does not make.
fuzz::Bytes Deflated(const fuzz::Bytes& plain, int level, int strategy, bool withDictionary) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) fuzz::Report("deflateInit2 failed");
  static const Bytef kDictionary[] = "PaperSize Duplex Copies";
  if (withDictionary) static_cast<void>(deflateSetDictionary(&stream, kDictionary, sizeof kDictionary - 1));
  fuzz::Bytes packed(deflateBound(&stream, static_cast<uLong>(plain.size())));
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) fuzz::Report("deflate did not finish a seed");
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

void WriteSeeds() {
  fuzz::Bytes settings(kSettingsRoom);
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i % 5 == 0 ? 115 : i % 11);
  fuzz::WriteSeed(Packed(settings));
  fuzz::WriteSeed(Packed(fuzz::Bytes(200, 115)));
  fuzz::WriteSeed(Packed(fuzz::Bytes(kSettingsRoom + 10, 'a')));
  const fuzz::Bytes text(settings.begin(), settings.begin() + 700);
  fuzz::WriteSeed(Deflated(text, 0, Z_DEFAULT_STRATEGY, false));  // stored blocks
  fuzz::WriteSeed(Deflated(text, 6, Z_FIXED, false));
  fuzz::WriteSeed(Deflated(text, 6, Z_HUFFMAN_ONLY, false));
  fuzz::WriteSeed(Deflated(text, 6, Z_RLE, false));
  fuzz::WriteSeed(Deflated(text, 9, Z_DEFAULT_STRATEGY, true));
  fuzz::WriteSeed(Deflated(fuzz::Bytes(), 6, Z_DEFAULT_STRATEGY, false));
  fuzz::WriteSeed(Deflated(fuzz::Bytes(GZlibCoder::kInflateLimit + 1, 7), 9, Z_DEFAULT_STRATEGY, false));
}

// Inflates the deflate data after the stream's header, reporting each block's state as a
// feature; the output when the data ends within kLookedAt, with where it ends.
struct Inflated {
  fuzz::Bytes plain;
  size_t end = 0;
};
std::optional<Inflated> LookAt(std::span<const uint8_t> stream, size_t header) {
  z_stream inflater{};
  if (stream.size() <= header || inflateInit2(&inflater, -15) != Z_OK) return std::nullopt;
  inflater.next_in = const_cast<Bytef*>(stream.data() + header);
  inflater.avail_in = static_cast<uInt>(stream.size() - header);
  Inflated inflated;
  uint8_t chunk[1024];
  int answer = Z_OK;
  while (answer == Z_OK && inflated.plain.size() <= kLookedAt) {
    inflater.next_out = chunk;
    inflater.avail_out = sizeof chunk;
    answer = inflate(&inflater, Z_BLOCK);
    inflated.plain.insert(inflated.plain.end(), chunk, inflater.next_out);
    fuzz::Reach({static_cast<uint32_t>(answer + 16), fuzz::TextPart(inflater.msg),
                 static_cast<uint32_t>(inflater.data_type) & 0xC0u, fuzz::SizeClass(inflated.plain.size())});
  }
  inflated.end = header + inflater.total_in;
  inflateEnd(&inflater);
  if (answer != Z_STREAM_END) return std::nullopt;
  return inflated;
}

// The stream with a header check that holds and the checksum of what its data inflates to;
// the stream as it came when its data does not end.
fuzz::Bytes WithChecksRight(std::span<const uint8_t> stream) {
  fuzz::Bytes fixed(stream.begin(), stream.end());
  if (fixed.size() < 2) return fixed;
  fixed[1] = static_cast<uint8_t>(fixed[1] & 0xE0);
  fixed[1] = static_cast<uint8_t>(fixed[1] + (31 - (fixed[0] * 256u + fixed[1]) % 31) % 31);
  const size_t header = (fixed[1] & kPresetDictionary) != 0 ? 6 : 2;
  const std::optional<Inflated> inflated = LookAt(fixed, header);
  if (!inflated) return fixed;
  const uLong checksum = adler32(adler32(0, nullptr, 0), inflated->plain.data(), static_cast<uInt>(inflated->plain.size()));
  fixed.resize(inflated->end + 4);
  for (size_t i = 0; i < 4; ++i) fixed[inflated->end + i] = static_cast<uint8_t>(checksum >> (24 - 8 * i));
  return fixed;
}

void Check(std::span<const uint8_t> stream) {
  GByteInStream input(stream);
  GByteOutStream output{std::vector<uint8_t>(kSettingsRoom, kFill)};
  if (!GZlibCoder::Decompress(input, output)) {
    const auto& bytes = output.Bytes();
    if (bytes.size() != kSettingsRoom || std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != kFill; })) {
      fuzz::Report("a refused stream changed the settings buffer");
    }
    return;
  }
  const fuzz::Bytes plain(output.Bytes().begin(), output.Bytes().begin() + static_cast<std::ptrdiff_t>(output.Tell()));
  GByteInStream again(plain);
  GByteOutStream packed;
  if (!GZlibCoder::Compress(again, packed) || packed.Tell() == 0) return;  // incompressible
  GByteInStream packedIn(packed.Bytes());
  GByteOutStream roundTrip;
  if (!GZlibCoder::Decompress(packedIn, roundTrip) || roundTrip.Bytes() != plain) {
    fuzz::Report("inflated settings did not survive a round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  const std::span<const uint8_t> stream(data, size);
  Check(stream);
  const fuzz::Bytes fixed = WithChecksRight(stream);
  if (!std::equal(fixed.begin(), fixed.end(), stream.begin(), stream.end())) Check(fixed);
  return 0;
}
