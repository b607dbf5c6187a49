// A DEVMODE round trip (merge of a DEVMODE of the current layout, then refresh) against zlib
// alone compressing and uncompressing the same settings bytes (goal: at most twice zlib's
// time).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "FakeDevModeDriver.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/system/World.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/devmode/GNTDevModeHandler.h"

namespace {

using Bytes = std::vector<uint8_t>;
using devmode::test::FakeDevModeDriver;

// The double's document settings grown to the shape of the real ones: a few hundred values
// in nested groups, with ranges and strings.
void GrowToDocumentSettings(GAttributeComposite& settings) {
  int32_t id = 2000;
  for (int group = 0; group < 12; ++group) {
    auto* composite = new GAttributeComposite(id++);
    for (int i = 0; i < 20; ++i) composite->Add(new GValueAttribute(static_cast<int16_t>(i % 3 == 0 ? 300 + i : i % 21), id++));
    composite->Add(new GRangeAttribute(1, 999, 1, static_cast<int16_t>(group + 1), id++));
    composite->Add(new GStringAttribute("Plain", id++));
    settings.Add(composite);
  }
}

struct Fixture {
  Fixture() {
    plat::World::Reset();
    GrowToDocumentSettings(*driver.settingsTemplate);
    GNTDevModeHandler source(driver);
    (void)source.Refresh(nullptr);
    devMode.resize(GDevModeLayout::kTotalSize);
    (void)source.CopyOut(reinterpret_cast<DEVMODEW*>(devMode.data()));
    GSettingsCodec codec;
    GByteOutStream stream;
    (void)codec.Encode(*source.GetSettings(), stream, GSettingsCodec::kForm16);
    settingsBytes = stream.Bytes();
  }
  FakeDevModeDriver driver;
  Bytes devMode;
  Bytes settingsBytes;
};

void BM_DevModeRoundTrip(benchmark::State& state) {
  Fixture fixture;
  GNTDevModeHandler handler(fixture.driver);
  const auto* devMode = reinterpret_cast<const DEVMODEW*>(fixture.devMode.data());
  for (auto _ : state) {
    if (handler.MergeIn(devMode) != 1 || handler.Refresh(nullptr) != 1) state.SkipWithError("the round trip failed");
    benchmark::DoNotOptimize(handler.GetDevMode());
  }
  state.counters["settings bytes"] = static_cast<double>(fixture.settingsBytes.size());
}
BENCHMARK(BM_DevModeRoundTrip);

void BM_ZlibAloneOnTheSameSettingsBytes(benchmark::State& state) {
  Fixture fixture;
  const Bytes& plain = fixture.settingsBytes;
  for (auto _ : state) {
    Bytes packed(plain.size());
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
    Bytes unpacked(16000);
    uLongf unpackedSize = unpacked.size();
    uncompress(unpacked.data(), &unpackedSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(unpacked.data());
  }
}
BENCHMARK(BM_ZlibAloneOnTheSameSettingsBytes);

}  // namespace
