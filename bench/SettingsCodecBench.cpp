// The settings round trip (encode, compress, uncompress, decode) against zlib alone on the
// same bytes (goal: at most twice zlib's time), and the LZW decoder against a plain
// table-driven decoder (goal: at most 1.5 times its time).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GFormToTrayDatabase.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "settings/coders/GZlibCoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A settings tree shaped like the document settings: a few hundred values in nested
// groups, with ranges and strings, and the colour controls, labels, form-to-tray table and
// custom sizes they hold.
std::unique_ptr<GAttributeComposite> DocumentSettings() {
  auto settings = std::make_unique<GAttributeComposite>(360);
  // One running counter numbers the nodes, so ids are distinct and two calls build equivalent
  // trees. Each group takes 23 ids (itself, 20 values, a range, a string), so the groups start at
  // 1000, 1023, 1046 and the first node after them gets 1276.
  int32_t id = 1000;
  for (int group = 0; group < 12; ++group) {
    auto* composite = new GAttributeComposite(id++);
    // Every third value is too large for one byte, the rest are small: i = 0, 1, 2, 3 gives 300,
    // 1, 2, 303.
    for (int i = 0; i < 20; ++i) composite->Add(new GValueAttribute(static_cast<int16_t>(i % 3 == 0 ? 300 + i : i % 21), id++));
    composite->Add(new GRangeAttribute(1, 999, 1, static_cast<int16_t>(group + 1), id++));
    composite->Add(new GStringAttribute("Plain", id++));
    settings->Add(composite);
  }
  settings->Add(new GTintoraAttribute(id++, {1, 2, 1, 2, 3, 1}));
  settings->Add(new GTintoraEnhancedAttribute(id++, {1, 2, 1, 2, 3, 1, 0, 1}));
  settings->Add(new GTintoraEnhancedAttributeVer2(id++, {1, 2, 1, 2, 3, 1, 0, 1, 1, 0}));
  settings->Add(new GDisplayStringAttribute(id++, 11052, "Label", ""));
  auto* formToTray = new GFormToTrayDatabase(id++);
  for (uint16_t form = 1; form <= 4; ++form) formToTray->Assign(form, static_cast<uint16_t>(form + 1), 11101);
  settings->Add(formToTray);
  auto* sizes = new GAttributeComposite(id++);
  for (int16_t code = 0x4001; code <= 0x4003; ++code) sizes->Add(new GCustomMediaSize(code, "Card", 1, 100, 150, id++));
  settings->Add(sizes);
  return settings;
}

Bytes Encoded(const MPersistentObject& tree) {
  GSettingsCodec codec;
  GByteOutStream out;
  (void)codec.Encode(tree, out, GSettingsCodec::kForm16);
  return out.Bytes();
}

// The tree is built once, outside the timed loop; each iteration then pays for all four steps and
// for creating their streams.
void BM_SettingsRoundTrip(benchmark::State& state) {
  const std::unique_ptr<GAttributeComposite> settings = DocumentSettings();
  GSettingsCodec codec;
  // A factory, not a tree: each call builds a fresh one, and any call made while decoding in the
  // loop counts in the measured time.
  const auto defaults = [] { return DocumentSettings(); };
  {
    // Checked once before timing; SkipWithError here keeps the loop below from running.
    GByteInStream check(Encoded(*settings));
    const std::unique_ptr<MPersistentObject> decoded = codec.Decode(check, defaults, GSettingsCodec::kForm16);
    if (!decoded || !decoded->IsEquivalentTo(settings.get())) state.SkipWithError("the settings do not come back");
  }
  for (auto _ : state) {
    GByteOutStream encoded;
    (void)codec.Encode(*settings, encoded, GSettingsCodec::kForm16);
    GByteInStream plain(encoded.Bytes());
    GByteOutStream packed{Bytes(902)};
    (void)GZlibCoder::Compress(plain, packed);
    // The buffer was presized, so the packed length comes from Tell() and not from the size of
    // Bytes().
    GByteInStream packedIn(std::span<const uint8_t>(packed.Bytes().data(), packed.Tell()));
    GByteOutStream unpacked{Bytes(4096)};
    (void)GZlibCoder::Decompress(packedIn, unpacked);
    // The presized output buffer does not tell where the settings end, so the length of the
    // encoded bytes bounds the input.
    GByteInStream settingsIn(std::span<const uint8_t>(unpacked.Bytes().data(), encoded.Bytes().size()));
    benchmark::DoNotOptimize(codec.Decode(settingsIn, defaults, GSettingsCodec::kForm16));
  }
}
BENCHMARK(BM_SettingsRoundTrip);

void BM_ZlibAloneOnTheSameBytes(benchmark::State& state) {
  const Bytes plain = Encoded(*DocumentSettings());
  for (auto _ : state) {
    Bytes packed(plain.size());
    // compress2 takes the capacity in this variable and overwrites it with the packed length, so
    // it must be set again in each iteration; unpackedSize works the same way for uncompress.
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
    Bytes unpacked(16000);
    uLongf unpackedSize = unpacked.size();
    uncompress(unpacked.data(), &unpackedSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(unpacked.data());
  }
}
BENCHMARK(BM_ZlibAloneOnTheSameBytes);

// Runs of 1 to 40 equal bytes, about seven in eight of them zero. The fixed seed makes every call
// return the same bytes, which the check in BM_ReferenceLzwDecode relies on. The last run may pass
// 256 KiB by up to 39 bytes.
Bytes PageLikeData() {
  std::mt19937 random(11);
  Bytes bytes;
  while (bytes.size() < 256 * 1024) {
    const auto value = static_cast<uint8_t>(random() % 8 == 0 ? random() : 0);
    bytes.insert(bytes.end(), random() % 40 + 1, value);
  }
  return bytes;
}

Bytes LzwPacked(const Bytes& plain) {
  GLzwCoder coder;
  GByteInStream in(plain);
  GByteOutStream out;
  (void)coder.Encode(in, out);
  return out.Bytes();
}

// A plain decoder: one table of (prefix, suffix), strings reversed through a vector.
Bytes ReferenceDecode(const Bytes& packed) {
  std::vector<int32_t> prefix(32768);
  std::vector<uint8_t> suffix(32768);
  Bytes out;
  size_t bit = 0;
  const auto read = [&](int width) {
    uint32_t code = 0;
    // Codes are packed from the highest bit down: at width 9, the bytes 0x80 0x80 start with
    // 100000001, which is 257.
    for (int i = 0; i < width; ++i, ++bit) code = (code << 1) | ((packed[bit / 8] >> (7 - bit % 8)) & 1U);
    return static_cast<int32_t>(code);
  };
  int width = 9;
  // Codes below 256 are literal bytes and 256 to 258 are control codes, so the first table entry
  // is 259.
  int32_t next = 259;
  int32_t previous = -1;
  uint8_t first = 0;
  Bytes stack;
  while ((bit + width) <= packed.size() * 8) {
    const int32_t code = read(width);
    if (code == 256) break;
    // The width grows only when the stream says so, not when the table reaches a certain size.
    if (code == 257) { ++width; continue; }
    // The table needs no clearing: codes from next upwards are treated as undefined until they are
    // written again.
    if (code == 258) { width = 9; next = 259; previous = -1; continue; }
    // The first code after a start or reset has no string before it, so it adds no entry.
    if (previous < 0) { out.push_back(static_cast<uint8_t>(code)); previous = code; first = static_cast<uint8_t>(code); continue; }
    stack.clear();
    int32_t walk = code;
    // A code not yet in the table means the previous string plus its own first byte. For the codes
    // 65, 259 the second gives 65 65, and only then is entry 259 stored.
    if (code >= next) { stack.push_back(first); walk = previous; }
    // The prefix chain yields the string from its last byte to its first, hence the reversed
    // insert below.
    while (walk > 255) { stack.push_back(suffix[walk]); walk = prefix[walk]; }
    stack.push_back(static_cast<uint8_t>(walk));
    first = static_cast<uint8_t>(walk);
    out.insert(out.end(), stack.rbegin(), stack.rend());
    // The new entry is the previous string plus the first byte of this one. A full table stops
    // growing, which keeps next within the vectors.
    if (next < 32768) { prefix[next] = previous; suffix[next] = first; ++next; }
    previous = code;
  }
  return out;
}

void BM_LzwDecode(benchmark::State& state) {
  const Bytes packed = LzwPacked(PageLikeData());
  GLzwCoder coder;
  for (auto _ : state) {
    GByteInStream in(packed);
    GByteOutStream out;
    benchmark::DoNotOptimize(coder.Decode(in, out));
  }
}
BENCHMARK(BM_LzwDecode);

void BM_ReferenceLzwDecode(benchmark::State& state) {
  const Bytes packed = LzwPacked(PageLikeData());
  // Compares against freshly generated data before timing, so a wrong reference decoder reports an
  // error instead of a time.
  if (ReferenceDecode(packed) != PageLikeData()) state.SkipWithError("the reference decoder disagrees");
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceDecode(packed));
}
BENCHMARK(BM_ReferenceLzwDecode);

}  // namespace
