/*
 * Checks that the JPEG stage turns a whole image into one baseline stream and reports failure when
 * its input or output does not allow that. Good images go through a full pipeline, are decoded
 * with libjpeg and compared by signal-to-noise ratio, because lossy output cannot match byte for
 * byte. The last two tests drive the stage directly, in the order SetSource, Prepare, a buffer of
 * LineBytes, GetLine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "RasterTestSupport.h"
#include "platform/bytes/ByteVectorSink.h"
#include "writers/raster/GJpegCompressor.h"
#include "writers/raster/GRasterPipeline.h"

namespace raster::test {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  int components = 0;
  Bytes samples;
};

// Decodes a whole stream with the library's reading side.
Decoded DecodeJpeg(const Bytes& stream) {
  // The error manager must be set before the reader is created, and the stream must outlive the
  // decoding because the library reads from it in place. The standard manager exits the process on
  // a fatal error, so callers assert a good encoding status first.
  jpeg_decompress_struct reader{};
  jpeg_error_mgr errors{};
  reader.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&reader);
  jpeg_mem_src(&reader, stream.data(), static_cast<unsigned long>(stream.size()));
  jpeg_read_header(&reader, TRUE);
  jpeg_start_decompress(&reader);
  Decoded decoded{static_cast<int>(reader.output_width), static_cast<int>(reader.output_height),
                  reader.output_components, {}};
  // The output size and component count are final only after jpeg_start_decompress, so the row
  // buffer cannot be sized earlier.
  Bytes row(size_t(decoded.width) * decoded.components);
  while (reader.output_scanline < reader.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&reader, rows, 1);
    decoded.samples.insert(decoded.samples.end(), row.begin(), row.end());
  }
  jpeg_finish_decompress(&reader);
  jpeg_destroy_decompress(&reader);
  return decoded;
}

// Peak signal-to-noise ratio in decibels, for two non-empty lists of equal length. An error of 1
// in every sample gives about 48; the limit of 38 used below allows a mean square error of about
// 10. Identical data returns 99, as the formula would divide by zero.
double Psnr(const Bytes& a, const Bytes& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  const double mean = squares / double(a.size());
  return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// A photographic-looking test image: smooth gradients with a soft wave.
Bytes SmoothImage(int width, int height, int components) {
  Bytes samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double wave = 40 * std::sin(x / 7.0) * std::cos(y / 9.0);
      for (int c = 0; c < components; ++c) {
        // Components lie 30 apart, so exchanging red and blue moves two samples of an unclamped
        // pixel by 60, which the comparison notices. The clamp acts in the far corner of a 64 by
        // 48 colour image, where the sum passes 255.
        samples.push_back(static_cast<uint8_t>(std::clamp(60.0 + 2 * x + y + 30 * c + wave, 0.0, 255.0)));
      }
    }
  }
  return samples;
}

// FF C0 opens a baseline frame and FF C2 a progressive one. Entropy-coded data follows an FF byte
// with a zero, so it does not imitate either marker. The length is checked before the start marker
// FF D8 and the end marker FF D9 are read.
bool IsBaseline(const Bytes& stream) {
  bool baselineFrame = false;
  for (size_t i = 0; i + 1 < stream.size(); ++i) {
    if (stream[i] == 0xFF && stream[i + 1] == 0xC2) return false;
    if (stream[i] == 0xFF && stream[i + 1] == 0xC0) baselineFrame = true;
  }
  return baselineFrame && stream.size() > 4 && stream[0] == 0xFF && stream[1] == 0xD8 &&
         stream[stream.size() - 2] == 0xFF && stream.back() == 0xD9;
}

// Encodes the bitmap whole through a pipeline ending in the JPEG stage.
struct Encoded {
  int32_t status = GRasterStage::kOk;
  GRasterLine line;
  Bytes stream;
  std::string error;
};

Encoded EncodeThroughPipeline(const GBitmap& bitmap, GRect source, GRect destination, int32_t mode) {
  plat::ByteVectorSink output("JPEG stream");
  auto compressor = std::make_unique<GJpegCompressor>(4, 0, output);
  // Ownership moves into the pipeline below, so this plain pointer is kept to read the error text,
  // and is valid only while the pipeline lives.
  GJpegCompressor* jpeg = compressor.get();
  GRasterPipeline pipeline(source, destination, nullptr, bitmap, mode, kScaleWhenSmaller, nullptr,
                           std::move(compressor), 1, nullptr);
  Encoded encoded;
  Bytes buffer(pipeline.LineBytes());
  // One call encodes the whole image: the bytes go to the output and the line reports their count.
  // The call after it must give kOk with no bytes, even when the image failed.
  encoded.status = pipeline.GetLine(buffer, encoded.line);
  encoded.stream = output.Bytes();
  encoded.error = jpeg->Error();
  GRasterLine after;
  EXPECT_EQ(pipeline.GetLine(buffer, after), GRasterStage::kOk);
  EXPECT_EQ(after.byteCount, 0u);
  return encoded;
}

TEST(GJpegCompressorTest, ColourImageDecodesCloseToTheInput) {
  // Stored blue, green, red; the colour source hands out red, green, blue.
  const Bytes bgr = SmoothImage(64, 48, 3);
  const Encoded encoded =
      EncodeThroughPipeline(MakeBitmap(64, 48, 24, bgr), {0, 0, 64, 48}, {0, 0, 64, 48}, kColorSource);
  ASSERT_EQ(encoded.status, GRasterStage::kOk) << encoded.error;
  EXPECT_EQ(encoded.line.byteCount, encoded.stream.size());
  EXPECT_TRUE(IsBaseline(encoded.stream));
  const Decoded decoded = DecodeJpeg(encoded.stream);
  ASSERT_EQ(decoded.width, 64);
  ASSERT_EQ(decoded.height, 48);
  ASSERT_EQ(decoded.components, 3);
  Bytes rgb = bgr;
  for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  EXPECT_GE(Psnr(decoded.samples, rgb), 38.0);
}

TEST(GJpegCompressorTest, GreyImageWithRepeatedLinesHasEveryDestinationRow) {
  // 8 rows enlarged to 16: each source line stands for two rows of the image.
  const Bytes gray = SmoothImage(16, 8, 1);
  const Encoded encoded = EncodeThroughPipeline(MakeBitmap(16, 8, 8, gray), {0, 0, 16, 8}, {0, 0, 16, 16}, kPlainSource);
  ASSERT_EQ(encoded.status, GRasterStage::kOk) << encoded.error;
  const Decoded decoded = DecodeJpeg(encoded.stream);
  ASSERT_EQ(decoded.height, 16);
  ASSERT_EQ(decoded.components, 1);
  Bytes doubled;
  for (int y = 0; y < 16; ++y) doubled.insert(doubled.end(), gray.begin() + (y / 2) * 16, gray.begin() + (y / 2 + 1) * 16);
  EXPECT_GE(Psnr(decoded.samples, doubled), 38.0);
}

TEST(GJpegCompressorTest, UnsuitableDepthFailsWithoutOutput) {
  const Encoded encoded = EncodeThroughPipeline(MakeBitmap(8, 2, 4, Bytes(8, 0x12), GrayPalette({0, 255})),
                                                {0, 0, 8, 2}, {0, 0, 8, 2}, kColorSource);
  EXPECT_EQ(encoded.status, GRasterStage::kFailed);
  EXPECT_EQ(encoded.line.byteCount, 0u);
  // Not even a JPEG header may come out, so the depth has to be refused before the library starts
  // writing.
  EXPECT_TRUE(encoded.stream.empty());
  EXPECT_NE(encoded.error.find("24-bit"), std::string::npos) << encoded.error;
}

// An output that takes nothing: the library's work completes, and the image fails.
class RefusingOutput final : public plat::ByteStage {
 public:
  RefusingOutput() : ByteStage("refusing", nullptr) {}
  // Finish still succeeds, so the stage can learn of the refusal only through Write.
  bool Write(std::span<const uint8_t>) override { return Fail("full"); }
  bool Finish() override { return true; }
};

TEST(GJpegCompressorTest, OutputThatRefusesFailsTheImage) {
  RefusingOutput output;
  GJpegCompressor compressor(1, 0, output);
  ScriptedSource source(GRect{0, 0, 4, 2}, 8, {{Bytes(4, 1)}, {Bytes(4, 2)}});
  compressor.SetSource(&source);
  ASSERT_EQ(compressor.Prepare(), 1);
  Bytes buffer(compressor.LineBytes());
  GRasterLine line;
  EXPECT_EQ(compressor.GetLine(buffer, line), GRasterStage::kFailed);
  EXPECT_EQ(line.byteCount, 0u);
  EXPECT_FALSE(compressor.Error().empty());
}

TEST(GJpegCompressorTest, SourceEndingEarlyFailsWithTheLibrarysMessage) {
  plat::ByteVectorSink output("stream");
  GJpegCompressor compressor(1, 0, output);
  // The rectangle says 3 rows; the source has 2.
  ScriptedSource source(GRect{0, 0, 4, 3}, 8, {{Bytes(4, 1)}, {Bytes(4, 2)}});
  compressor.SetSource(&source);
  ASSERT_EQ(compressor.Prepare(), 1);
  Bytes buffer(compressor.LineBytes());
  GRasterLine line;
  // libjpeg is told the image height before the first row, so two rows cannot complete an image
  // declared with three, and the failure surfaces here rather than as a shorter picture.
  EXPECT_EQ(compressor.GetLine(buffer, line), GRasterStage::kFailed);
  EXPECT_NE(compressor.Error().find("JPEG"), std::string::npos) << compressor.Error();
}

}  // namespace
}  // namespace raster::test
