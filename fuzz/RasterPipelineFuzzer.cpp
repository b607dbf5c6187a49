// Random bitmaps, rectangles, clips, scales, policies and dither matrices through the
// raster pipeline's builder, twice: once without a final stage and once ending in one of
// the compressors. The compressed lines, decoded by decoders written independently from
// the formats, must give back the plain lines; a JPEG image must be a whole stream.
// The first bytes choose the image (see Header), the rest are thresholds, palette levels
// and pixels.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "RasterTestSupport.h"
#include "ReferenceDecoders.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "platform/bytes/ByteVectorSink.h"
#include "writers/raster/GDeltaRowCompressor.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/raster/GJpegCompressor.h"
#include "writers/raster/GMode5Compressor.h"
#include "writers/raster/GPackBitsCompressor.h"
#include "writers/raster/GRasterPipeline.h"
#include "writers/raster/GRawCompressor.h"

namespace {

using raster::test::Bytes;

// ReadCase turns the header into a Case, and the same cursor then supplies the matrix thresholds,
// the palette levels and the pixels, in that order. Two pipelines are built from the same bitmap,
// matrix and clip and differ only in their final stage. The plain one is pulled first; Decode then
// rebuilds rows from the compressed one and Expected prepares the plain rows in the same shape, so
// that the two lists can be compared whole. JPEG is lossy, so only its stream markers and length
// are checked, and a case without a final stage ends after the plain lines.
constexpr size_t kHeaderBytes = 20;
constexpr uint8_t kDepths[] = {1, 4, 8, 24};
constexpr int32_t kModes[] = {0, 1, 3, 4, 7};

// kFinals is the count, used as the modulus in ReadCase and as the bound of the seed loop, so it
// must stay last. A new stage also needs its case in MakeFinal and in Decode.
enum Final { kNone, kRaw, kPackBits, kDeltaRow, kAdaptive, kJpeg, kFinals };

// A cursor over the input that answers 0 once it runs out.
struct InputCursor {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  uint8_t Next() { return at < bytes.size() ? bytes[at++] : 0; }
  int8_t Signed() { return static_cast<int8_t>(Next()); }
  // Gives fewer bytes than asked when the input runs out, unlike Next, which goes on with zeros.
  Bytes Take(size_t count) {
    Bytes taken;
    while (taken.size() < count && at < bytes.size()) taken.push_back(bytes[at++]);
    return taken;
  }
};

struct Case {
  uint8_t bits;
  int32_t mode;
  int16_t width;
  int16_t height;
  GRect source;
  GRect destination;
  bool clipped;
  GRect clip;
  int32_t clipRegion;
  int32_t policy;
  int32_t force;
  uint8_t matrixWidth;
  uint8_t matrixHeight;
  Final final;
  uint16_t pad;
  int32_t invert;
  int32_t prefix;
  uint8_t paletteCount;
};

// Reads exactly kHeaderBytes bytes, one for each Next or Signed call. The seed header is laid out
// in the same order, so adding, removing or moving a read means changing both the constant and the
// seeds.
Case ReadCase(InputCursor& in) {
  Case c{};
  const uint8_t shape = in.Next();
  // One byte picks depth and mode: 11 gives kDepths[3], 24 bits, and with 11 >> 2 = 2 also
  // kModes[2], mode 3.
  c.bits = kDepths[shape % 4];
  c.mode = kModes[(shape >> 2) % 5];
  c.width = static_cast<int16_t>(in.Next() % 97);
  c.height = static_cast<int16_t>(in.Next() % 33);
  // Braces fix the order of the two reads. The corner lies between -128 and 127 and the size is
  // independent of the bitmap's, so the source may be empty or reach outside the bitmap.
  c.source = {in.Signed(), in.Signed(), 0, 0};
  c.source.right = static_cast<int16_t>(c.source.left + in.Next() % 120);
  c.source.bottom = static_cast<int16_t>(c.source.top + in.Next() % 40);
  c.destination = {in.Signed(), in.Signed(), 0, 0};
  // Multiplying before the remainder lets one byte reach sizes up to 299 across and 699 down,
  // small enough that the sums fit 16 bits.
  c.destination.right = static_cast<int16_t>(c.destination.left + (in.Next() * 3) % 300);
  c.destination.bottom = static_cast<int16_t>(c.destination.top + (in.Next() * 5) % 700);
  const uint8_t clipping = in.Next();
  c.clipped = (clipping & 1) != 0;
  c.clipRegion = (clipping >> 1) % 3;
  c.clip = {in.Signed(), in.Signed(), 0, 0};
  c.clip.right = static_cast<int16_t>(c.clip.left + in.Next());
  c.clip.bottom = static_cast<int16_t>(c.clip.top + in.Next());
  const uint8_t choices = in.Next();
  c.policy = choices % 4;
  c.force = (choices >> 2) & 1;
  c.final = static_cast<Final>((choices >> 3) % kFinals);
  const uint8_t matrix = in.Next();
  // The top bit forces a width of 70; otherwise both sides come from overlapping bits and may be
  // 0. 0x44 is 68, so the width is 68 % 9 = 5 and the height 4.
  c.matrixWidth = (matrix & 0x80) != 0 ? 70 : matrix % 9;
  c.matrixHeight = (matrix >> 4) % 9;
  const uint8_t encoding = in.Next();
  c.pad = encoding % 5;
  c.invert = (encoding >> 3) & 1;
  c.prefix = (encoding >> 4) & 1;
  c.paletteCount = in.Next() % 20;
  return c;
}

// Gives null for kNone, which leaves the pipeline without a final stage. Only the JPEG stage is
// handed jpegOutput, so the caller declares that sink before the pipeline and it outlives it.
std::unique_ptr<GRasterStage> MakeFinal(const Case& c, plat::ByteStage& jpegOutput) {
  switch (c.final) {
    case kRaw:
      return std::make_unique<GRawCompressor>(c.pad, c.invert);
    case kPackBits:
      return std::make_unique<GPackBitsCompressor>(c.pad, c.invert);
    case kDeltaRow:
      return std::make_unique<GDeltaRowCompressor>(c.pad, c.invert, c.prefix);
    case kAdaptive:
      return std::make_unique<GMode5Compressor>(c.pad, c.invert);
    case kJpeg:
      return std::make_unique<GJpegCompressor>(c.pad, c.invert, jpegOutput);
    default:
      return nullptr;
  }
}

// The plain rows the compressed ones must decode to, complemented when inverted.
std::vector<Bytes> Expected(const std::vector<raster::test::PulledLine>& plain, size_t rowBytes, bool invert) {
  std::vector<Bytes> rows = raster::test::ExpandRows(plain);
  for (Bytes& row : rows) {
    // Sizing comes before the complement, so bytes added to a short row become 0xFF when inverted.
    row.resize(rowBytes, 0);
    if (invert) {
      for (uint8_t& byte : row) byte = static_cast<uint8_t>(~byte);
    }
  }
  return rows;
}

std::vector<Bytes> Decode(const Case& c, const std::vector<raster::test::PulledLine>& lines, size_t rowBytes) {
  std::vector<Bytes> rows;
  // Each delta row changes the row before it, so the seed lives outside the loop and starts as
  // zeros.
  Bytes seed(rowBytes, 0);
  Bytes block;
  for (const auto& line : lines) {
    Bytes row;
    std::span<const uint8_t> data = line.bytes;
    switch (c.final) {
      case kRaw:
        row.assign(data.begin(), data.end());
        break;
      case kPackBits:
        if (!raster::test::UnpackBits(data, row)) fuzz::Report("PackBits output does not decode");
        break;
      case kDeltaRow:
        if (c.prefix != 0) {
          // The prefix is little-endian and does not count itself: 05 00 must be followed by
          // exactly 5 bytes.
          if (data.size() < 2 || size_t(data[0] | data[1] << 8) != data.size() - 2) fuzz::Report("wrong length prefix");
          data = data.subspan(2);
        }
        if (!raster::test::ApplyDeltaRow(data, seed)) fuzz::Report("delta row output does not decode");
        row = seed;
        break;
      default:
        // Adaptive output is decoded as one block after the loop, so its lines are only joined
        // here and skip the per-row steps below.
        block.insert(block.end(), data.begin(), data.end());
        continue;
    }
    // A delta row is left out because its row is a copy of the seed, which is set up with the
    // unpadded length.
    if (c.final != kDeltaRow && c.pad > 1 && row.size() % c.pad != 0) fuzz::Report("row not padded");
    // Cuts off the padding, which the plain rows do not have.
    row.resize(rowBytes, 0);
    // One emitted line can stand for several equal rows, and the expected list holds each of them.
    for (int i = 0; i < line.info.repeatCount * line.info.linesPerEmission; ++i) rows.push_back(row);
  }
  if (c.final == kAdaptive && !raster::test::DecodeAdaptive(block, seed, rows)) fuzz::Report("adaptive output does not decode");
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize([] {
    // A 16 x 8 image of varied pixels into 30 x 15, once per final stage and policy,
    // clipped on every other seed; the JPEG seed is 24-bit colour.
    for (uint8_t choice = 0; choice < kFinals; ++choice) {
      Bytes seed(kHeaderBytes + 600);
      for (size_t i = kHeaderBytes; i < seed.size(); ++i) seed[i] = static_cast<uint8_t>(i * 37 + i / 16);
      // Bytes 9 and 10 are 10 and 3, which ReadCase scales to 30 x 15. The seventeenth byte
      // carries the policy in its low bits and the final stage from bit 3 up; the last two give a
      // padding of 4 and no palette.
      const uint8_t header[kHeaderBytes] = {static_cast<uint8_t>(choice == kJpeg ? 3 | 2 << 2 : 2), 16, 8, 0, 0, 16,
                                            8, 2, 1, 10, 3, static_cast<uint8_t>(choice % 2), 4, 3, 20, 8,
                                            static_cast<uint8_t>(choice % 3 | choice << 3), 0x44, 4, 0};
      std::copy(std::begin(header), std::end(header), seed.begin());
      fuzz::WriteSeed(seed);
    }
  });
  static_cast<void>(initialized);
  if (size < kHeaderBytes) return 0;
  InputCursor in{std::span<const uint8_t>(data, size)};
  const Case c = ReadCase(in);
  GDitherMatrix matrix(c.matrixWidth, c.matrixHeight, in.Take(size_t{c.matrixWidth} * c.matrixHeight), 600);
  const Bytes levels = in.Take(c.paletteCount);
  // Rounds up to whole bytes: 9 pixels of 1 bit take 2. This is the source row; the rows compared
  // at the end are sized by the pipeline's output instead.
  const uint32_t rowBytes = (uint32_t{c.bits} * static_cast<uint32_t>(c.width) + 7) / 8;
  const Bytes pixels = in.Take(size_t{rowBytes} * static_cast<size_t>(c.height));
  const GBitmap bitmap = raster::test::MakeBitmap(c.width, c.height, c.bits, pixels,
                                                  c.paletteCount != 0 ? raster::test::GrayPalette(levels) : nullptr);
  const GClipToSingleRectangle clip(c.clip, c.clipRegion, kNonZeroWinding, 0);
  const GClip* clipUsed = c.clipped ? &clip : nullptr;

  // Each pipeline gets its own copy of the destination, so that a change made to one while
  // building shows when the two are compared.
  GRect plainDestination = c.destination;
  GRasterPipeline plain(c.source, plainDestination, clipUsed, bitmap, c.mode, c.policy, &matrix, nullptr, c.force,
                        nullptr);
  plat::ByteVectorSink jpegOutput("JPEG stream");
  GRect destination = c.destination;
  GRasterPipeline compressed(c.source, destination, clipUsed, bitmap, c.mode, c.policy, &matrix,
                             MakeFinal(c, jpegOutput), c.force, nullptr);
  if (plain.IsBuilt() != compressed.IsBuilt() || !(plainDestination == destination)) {
    fuzz::Report("the same request built two different pipelines");
  }
  if (!plain.IsBuilt()) return 0;
  // The resulting rectangle can be empty or inverted, so a negative height counts as no lines.
  const int64_t height = std::max(plain.GetRect().Height(), 0);
  const auto plainLines = raster::test::PullLines(plain, height);
  for (const auto& line : plainLines) {
    if (line.info.repeatCount == 0 || line.bytes.size() > plain.LineBytes()) fuzz::Report("bad plain line");
  }
  if (c.final == kNone) return 0;
  if (c.final == kJpeg) {
    // The whole image in one call; the stream goes to the output, not the line buffer.
    Bytes buffer(compressed.LineBytes());
    GRasterLine line;
    if (compressed.GetLine(buffer, line) != GRasterStage::kOk) return 0;
    const Bytes& stream = jpegOutput.Bytes();
    // The length test stands before the indexing, so a stream under 4 bytes is never indexed. A
    // whole stream starts with FF D8 and ends with FF D9.
    if (line.byteCount != stream.size() || stream.size() < 4 || stream[0] != 0xFF || stream[1] != 0xD8 ||
        stream[stream.size() - 2] != 0xFF || stream.back() != 0xD9) {
      fuzz::Report("a JPEG image that is not a whole stream");
    }
    return 0;
  }
  int32_t status = GRasterStage::kOk;
  const auto encodedLines = raster::test::PullLines(compressed, height, &status);
  if (status != GRasterStage::kOk) return 0;  // a line too long for its length field
  const uint8_t bitsPerPixel = plain.BitsPerPixel();
  const size_t width = static_cast<size_t>(std::max(plain.GetRect().Width(), 0));
  // Uses the output's depth and width, not the bitmap's: 30 pixels of 1 bit give 4 bytes.
  const size_t lineRowBytes = (bitsPerPixel * width + 7) / 8;
  for (const auto& line : encodedLines) {
    if (line.bytes.size() > compressed.LineBytes()) fuzz::Report("an encoded line larger than LineBytes");
  }
  // Comparing whole lists also catches a missing or surplus row, not just wrong bytes.
  if (Decode(c, encodedLines, lineRowBytes) != Expected(plainLines, lineRowBytes, c.invert != 0)) {
    fuzz::Report("decoded lines differ from the plain ones");
  }
  return 0;
}
