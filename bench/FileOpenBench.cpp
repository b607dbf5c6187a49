// Opening a file for reading, and converting a short file name between a code page and
// UTF-16, against the host's own calls.
//
// Open: an OLBinaryFile opened "rb" and closed, on a file of the simulated machine's
// drive (its Windows name converted from the ANSI code page, the path mapped to the
// host), against the host's fopen("rb")/fclose of the very same host file. Both open an
// existing file for buffered reading and close it; neither reads. The platform side's
// extra work, converting and mapping the name, is what is measured.
//
// Conversion: MultiByteToWideChar then WideCharToMultiByte of a short name in code page
// 1252, against iconv converting the same bytes both ways with two descriptors opened
// once, outside the loop. Both convert into caller buffers, sizes known in advance.
//
// The ratio benchmarks run both sides in the same iteration; their counter is ours
// over the host's time.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "ol/disk/OLBinaryFile.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/system/World.h"
#include "platform/text/Locale.h"
#include "platform/text/TextConversion.h"

namespace {

constexpr const char* kWindowsName = "C:\\Z410 Bench\\Open Bench File.bin";
constexpr const char* kShortName = "C:\\Z410\\Caf\xE9 Profile.bin";
constexpr UINT kCodePage = 1252;

using Clock = std::chrono::steady_clock;

// The benchmark's file on the simulated drive, made once, and its host path.
const std::string& HostFile() {
  static const std::string host = [] {
    CreateDirectoryW(u"C:\\Z410 Bench", nullptr);
    {
      OLBinaryFile file(kWindowsName, "wb");
      file.WriteValue(int32_t{410});
      (void)file.Close();
    }
    auto& files = plat::Current<plat::FileSystem>();
    return files.Locate(*files.FullPath(plat::AnsiToUtf16(kWindowsName))).hostPath.string();
  }();
  return host;
}

void OpenOurs() {
  OLBinaryFile file(kWindowsName, "rb");
  if (!file.IsOpen()) std::abort();
  benchmark::DoNotOptimize(file.Close());
}

void OpenHost(const std::string& host) {
  FILE* file = std::fopen(host.c_str(), "rb");
  if (!file) std::abort();
  benchmark::DoNotOptimize(std::fclose(file));
}

void BM_OpenOLBinaryFile(benchmark::State& state) {
  HostFile();
  for (auto _ : state) OpenOurs();
}
BENCHMARK(BM_OpenOLBinaryFile)->Unit(benchmark::kMicrosecond);

void BM_OpenHostFopen(benchmark::State& state) {
  const std::string& host = HostFile();
  for (auto _ : state) OpenHost(host);
}
BENCHMARK(BM_OpenHostFopen)->Unit(benchmark::kMicrosecond);

void BM_OpenOverHost(benchmark::State& state) {
  const std::string& host = HostFile();
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    OpenOurs();
    const auto middle = Clock::now();
    OpenHost(host);
    const auto end = Clock::now();
    ours += std::chrono::duration<double>(middle - start).count();
    theirs += std::chrono::duration<double>(end - middle).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = benchmark::Counter(ours * 1e6 / n);
  state.counters["host_us"] = benchmark::Counter(theirs * 1e6 / n);
  state.counters["ours_over_host"] = benchmark::Counter(ours / theirs);
}
BENCHMARK(BM_OpenOverHost)->Unit(benchmark::kMicrosecond);

struct Buffers {
  std::array<char16_t, 64> wide{};
  std::array<char, 64> narrow{};
};

void ConvertOurs(Buffers& buffers) {
  const int wide = MultiByteToWideChar(kCodePage, 0, kShortName, -1, buffers.wide.data(),
                                             static_cast<int>(buffers.wide.size()));
  const int narrow = WideCharToMultiByte(kCodePage, 0, buffers.wide.data(), wide,
                                               buffers.narrow.data(),
                                               static_cast<int>(buffers.narrow.size()), nullptr,
                                               nullptr);
  if (narrow == 0) std::abort();
}

// Two descriptors opened once: the cost a caller keeping its own descriptors pays.
class DirectIconv {
 public:
  DirectIconv() : decode_(iconv_open("UTF-16LE", "CP1252")), encode_(iconv_open("CP1252", "UTF-16LE")) {}
  ~DirectIconv() {
    iconv_close(decode_);
    iconv_close(encode_);
  }
  DirectIconv(const DirectIconv&) = delete;
  DirectIconv& operator=(const DirectIconv&) = delete;

  void Convert(Buffers& buffers) {
    char* src = const_cast<char*>(kShortName);
    size_t srcLeft = std::char_traits<char>::length(kShortName) + 1;
    char* dst = reinterpret_cast<char*>(buffers.wide.data());
    size_t dstLeft = sizeof buffers.wide;
    if (iconv(decode_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) std::abort();
    src = reinterpret_cast<char*>(buffers.wide.data());
    srcLeft = sizeof buffers.wide - dstLeft;
    dst = buffers.narrow.data();
    dstLeft = sizeof buffers.narrow;
    if (iconv(encode_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) std::abort();
  }

 private:
  iconv_t decode_;
  iconv_t encode_;
};

void BM_ConvertWindowsCalls(benchmark::State& state) {
  Buffers buffers;
  for (auto _ : state) {
    ConvertOurs(buffers);
    benchmark::DoNotOptimize(buffers);
  }
}
BENCHMARK(BM_ConvertWindowsCalls);

void BM_ConvertDirectIconv(benchmark::State& state) {
  DirectIconv direct;
  Buffers buffers;
  for (auto _ : state) {
    direct.Convert(buffers);
    benchmark::DoNotOptimize(buffers);
  }
}
BENCHMARK(BM_ConvertDirectIconv);

void BM_ConvertOverDirectIconv(benchmark::State& state) {
  DirectIconv direct;
  Buffers buffers;
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ConvertOurs(buffers);
    benchmark::DoNotOptimize(buffers);
    const auto middle = Clock::now();
    direct.Convert(buffers);
    benchmark::DoNotOptimize(buffers);
    const auto end = Clock::now();
    ours += std::chrono::duration<double>(middle - start).count();
    theirs += std::chrono::duration<double>(end - middle).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ns"] = benchmark::Counter(ours * 1e9 / n);
  state.counters["iconv_ns"] = benchmark::Counter(theirs * 1e9 / n);
  state.counters["ours_over_iconv"] = benchmark::Counter(ours / theirs);
}
BENCHMARK(BM_ConvertOverDirectIconv);

}  // namespace
