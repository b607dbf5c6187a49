// The raster pipeline's compressors and halftoning on an A4 page at 600 dots per inch
// (4960 x 7016 pixels), each next to a reference run over the same bytes in the same
// process: memcpy for the line compressors, the TIFF library's PackBits encoder (when
// built with it), libjpeg called directly with the same settings for JPEG, and a plain
// ordered-dither loop for halftoning. Throughput is reported as bytes or items a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "platform/bytes/ByteVectorSink.h"
#include "writers/raster/GDeltaRowCompressor.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/raster/GHalftoneStage.h"
#include "writers/raster/GJpegCompressor.h"
#include "writers/raster/GMode5Compressor.h"
#include "writers/raster/GPackBitsCompressor.h"
#include "writers/raster/GRawCompressor.h"

#ifdef Z410_HAVE_LIBTIFF
#include <tiffio.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;

// A page that looks like a printed document: white margins, lines of "text" (short dark
// runs), a photograph (a smooth gradient with noise) and rules.
Bytes Page(int components) {
  Bytes page(size_t(kWidth) * kHeight * components, 255);
  uint32_t noise = 12345;
  for (int y = 300; y < kHeight - 300; ++y) {
    uint8_t* row = &page[size_t(y) * kWidth * components];
    const bool photo = y > 2000 && y < 4000;
    const bool textLine = (y / 60) % 2 == 0 && !photo;
    for (int x = 300; x < kWidth - 300; ++x) {
      noise = noise * 1103515245 + 12345;
      for (int c = 0; c < components; ++c) {
        uint8_t& sample = row[size_t(x) * components + c];
        if (photo) {
          sample = static_cast<uint8_t>(std::clamp(40.0 + x / 30.0 + y / 40.0 + 20 * c + ((noise >> 16) % 8), 0.0, 255.0));
        } else if (textLine && ((x / 7 + y / 5 + (noise >> 20) % 3) % 5 == 0)) {
          sample = 0;
        }
      }
    }
  }
  return page;
}

const Bytes& GrayPage() {
  static const Bytes page = Page(1);
  return page;
}

// A page of text as a grey raster: white, with lines of glyph strokes (short dark runs
// between white gaps of a few pixels) in bands of text rows, and white between them.
const Bytes& TextPage() {
  static const Bytes page = [] {
    Bytes bytes(size_t(kWidth) * kHeight, 0xFF);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % range;
    };
    for (int y = 300; y + 60 < kHeight - 300; y += 100) {
      for (int x = 300; x < kWidth - 300;) {
        const int stroke = 2 + static_cast<int>(next(6));
        for (int row = y; row < y + 60; ++row) {
          if (next(3) == 0) continue;
          std::fill_n(&bytes[size_t(row) * kWidth + size_t(x)], stroke, uint8_t(next(64)));
        }
        x += stroke + 3 + static_cast<int>(next(12));
      }
    }
    return bytes;
  }();
  return page;
}

const Bytes& ColorPage() {
  static const Bytes page = Page(3);
  return page;
}

// Hands out the page's rows, one a line, as the bitmap source does.
class PageSource final : public GRasterStage {
 public:
  PageSource(const Bytes& page, uint8_t bitsPerPixel)
      : page_(page), bitsPerPixel_(bitsPerPixel), rowBytes_((uint32_t{bitsPerPixel} * kWidth + 7) / 8) {}

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override {
    line = GRasterLine{row_, 0, 1, 1};
    if (row_ == kHeight) return kOk;
    std::memcpy(buffer.data(), &page_[size_t(row_) * rowBytes_], rowBytes_);
    ++row_;
    line.byteCount = rowBytes_;
    return kOk;
  }
  uint32_t LineBytes() const override { return rowBytes_; }
  GRect GetRect() const override { return GRect{0, 0, static_cast<int16_t>(kWidth), static_cast<int16_t>(kHeight)}; }
  uint8_t BitsPerPixel() const override { return bitsPerPixel_; }

 private:
  const Bytes& page_;
  uint8_t bitsPerPixel_;
  uint32_t rowBytes_;
  int32_t row_ = 0;
};

// Pulls every line of the page through the stage; the encoded bytes in total.
uint64_t RunPage(GRasterStage& stage) {
  Bytes buffer(stage.LineBytes());
  uint64_t total = 0;
  for (int y = 0; y < kHeight; ++y) {
    GRasterLine line;
    if (stage.GetLine(buffer, line) != GRasterStage::kOk) break;
    total += line.byteCount;
  }
  return total;
}

template <class Compressor, class... Arguments>
void CompressPage(benchmark::State& state, Arguments... arguments) {
  const Bytes& page = state.range(0) == 0 ? GrayPage() : TextPage();
  uint64_t encoded = 0;
  for (auto _ : state) {
    PageSource source(page, 8);
    Compressor compressor(arguments...);
    compressor.SetSource(&source);
    compressor.Prepare();
    encoded = RunPage(compressor);
    benchmark::DoNotOptimize(encoded);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  state.counters["ratio"] = double(encoded) / double(page.size());
}

void BM_Memcpy(benchmark::State& state) {
  const Bytes& page = GrayPage();
  Bytes copy(page.size());
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) std::memcpy(&copy[size_t(y) * kWidth], &page[size_t(y) * kWidth], kWidth);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void BM_Raw(benchmark::State& state) { CompressPage<GRawCompressor>(state, uint16_t{4}, 0); }
void BM_PackBits(benchmark::State& state) { CompressPage<GPackBitsCompressor>(state, uint16_t{1}, 0); }
void BM_DeltaRow(benchmark::State& state) { CompressPage<GDeltaRowCompressor>(state, uint16_t{1}, 0, 0); }
void BM_Mode5(benchmark::State& state) { CompressPage<GMode5Compressor>(state, uint16_t{1}, 0); }

#ifdef Z410_HAVE_LIBTIFF
// The TIFF library's PackBits encoder over the same rows: one strip of the whole page,
// which it encodes row by row, written to a stream that keeps nothing.
tsize_t NoRead(thandle_t, tdata_t, tsize_t) { return 0; }
tsize_t CountWrite(thandle_t handle, tdata_t, tsize_t size) {
  *static_cast<uint64_t*>(handle) += static_cast<uint64_t>(size);
  return size;
}
toff_t NoSeek(thandle_t, toff_t offset, int) { return offset; }
int NoClose(thandle_t) { return 0; }
toff_t NoSize(thandle_t) { return 0; }

void BM_TiffPackBits(benchmark::State& state) {
  const Bytes& page = state.range(0) == 0 ? GrayPage() : TextPage();
  uint64_t written = 0;
  for (auto _ : state) {
    written = 0;
    TIFF* tiff = TIFFClientOpen("page", "w", &written, NoRead, CountWrite, NoSeek, NoClose, NoSize, nullptr, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFWriteEncodedStrip(tiff, 0, const_cast<uint8_t*>(page.data()), static_cast<tmsize_t>(page.size()));
    TIFFClose(tiff);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  state.counters["ratio"] = double(written) / double(page.size());
}
BENCHMARK(BM_TiffPackBits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

void BM_Jpeg(benchmark::State& state) {
  const Bytes& page = ColorPage();
  uint64_t encoded = 0;
  for (auto _ : state) {
    plat::ByteVectorSink output("JPEG stream");
    PageSource source(page, 24);
    GJpegCompressor compressor(4, 0, output);
    compressor.SetSource(&source);
    compressor.Prepare();
    Bytes buffer(compressor.LineBytes());
    GRasterLine line;
    compressor.GetLine(buffer, line);
    encoded = line.byteCount;
    benchmark::DoNotOptimize(encoded);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  state.counters["ratio"] = double(encoded) / double(page.size());
}

// libjpeg with the same settings, writing into memory it grows itself.
void BM_LibjpegDirect(benchmark::State& state) {
  const Bytes& page = ColorPage();
  unsigned long size = 0;
  for (auto _ : state) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* out = nullptr;
    size = 0;
    jpeg_mem_dest(&compressor, &out, &size);
    compressor.image_width = kWidth;
    compressor.image_height = kHeight;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_default_colorspace(&compressor);
    jpeg_set_quality(&compressor, 95, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    Bytes row(size_t(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(row.data(), &page[size_t(y) * kWidth * 3], row.size());
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::free(out);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  state.counters["ratio"] = double(size) / double(page.size());
}

GDitherMatrix BayerMatrix() {
  static constexpr uint8_t kOrder[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  Bytes thresholds;
  for (uint8_t order : kOrder) thresholds.push_back(static_cast<uint8_t>(8 + 16 * order));
  return GDitherMatrix(4, 4, thresholds, 600);
}

void BM_Halftone(benchmark::State& state) {
  const Bytes& page = GrayPage();
  GDitherMatrix matrix = BayerMatrix();
  uint64_t bytes = 0;
  for (auto _ : state) {
    PageSource source(page, 8);
    GHalftoneStage halftone(GRect{0, 0, static_cast<int16_t>(kWidth), static_cast<int16_t>(kHeight)}, &matrix, nullptr);
    halftone.SetSource(&source);
    halftone.Prepare();
    bytes = RunPage(halftone);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

// The plain loop: copy the row as the source does, compare each pixel with its
// threshold, pack the bits.
void BM_PlainOrderedDither(benchmark::State& state) {
  const Bytes& page = GrayPage();
  const GDitherMatrix matrix = BayerMatrix();
  Bytes row(kWidth);
  Bytes out((kWidth + 7) / 8);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(row.data(), &page[size_t(y) * kWidth], kWidth);
      const uint32_t matrixRow = uint32_t(y) % 4;
      for (int x = 0; x < kWidth; x += 8) {
        uint8_t bits = 0;
        for (int i = 0; i < 8; ++i) {
          bits = static_cast<uint8_t>(bits << 1 | (row[x + i] >= matrix.ThresholdAt(matrixRow, uint32_t(x + i) % 4)));
        }
        out[x / 8] = bits;
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
// Argument 0: the grey page; 1: the text page.
BENCHMARK(BM_Raw)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackBits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaRow)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode5)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Halftone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOrderedDither)->Unit(benchmark::kMillisecond);
