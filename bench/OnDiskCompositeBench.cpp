// Spools 1,000 records of about 20 KB through an on-disk composite (store them, then
// replay them in order, taking each out) and writes and reads the same serialised
// bytes with plain fwrite and fread; the counter "ondisk_over_fwrite" is the ratio.
//
// Why the comparison is fair: both sides start from data made before the clock starts
// (the payload objects, the serialised record), write the same bytes into a file on the
// same simulated drive, hand them to the OS (the composite when each store returns,
// fwrite at its flush) and read them back whole; neither syncs. The composite does more
// (an index, a B-tree of keys, undo on failure): fwrite is a floor.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentObject.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "platform/files/CRuntimeFiles.h"

namespace {

constexpr int kRecords = 1000;
constexpr uint32_t kPayloadBytes = 20 * 1024;

// A persistable block of binary data, like a band of a page's raster.
class Payload : public MPersistentObject {
 public:
  static constexpr uint16_t kClassId = 0x7E01;

  Payload() = default;
  explicit Payload(uint8_t seed) : bytes_(kPayloadBytes) {
    for (uint32_t i = 0; i < kPayloadBytes; ++i) bytes_[i] = static_cast<uint8_t>(seed + i * 7);
  }
  Payload* CreateSameKind() const override { return new Payload(); }
  Payload* CreateCopy() const override { return new Payload(*this); }
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override {
    return MPersistentObject::StoredSize() + 8 + static_cast<uint32_t>(bytes_.size());
  }
  void SaveToFile(OLBinaryFile& file) const override {
    MPersistentObject::SaveToFile(file);
    file.WriteValue(uint32_t{1});
    file.WriteValue(static_cast<uint32_t>(bytes_.size()));
    file.WriteValues(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    MPersistentObject::RestoreFromFile(file);
    uint32_t version = 0;
    uint32_t size = 0;
    if (!file.ReadValue(version) || version != 1 || !file.ReadValue(size) || size > kPayloadBytes) return;
    bytes_.resize(size);
    file.ReadValues(bytes_.data(), size);
  }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

const OLClassRegistration registration(&OLClassRegistration::Create<Payload>, Payload::kClassId, "BenchPayload");

// Files on the simulated machine's drive, where every file of the module lives; the
// plain baseline goes through the same C run-time mapping.
std::string ScratchFile(const char* name) { return std::string("C:\\") + name; }

// The bytes an outermost save of one payload writes.
std::vector<uint8_t> SerialisedPayload(const std::string& path) {
  {
    OLBinaryFile file(path.c_str(), "wb+");
    Payload payload(1);
    OLSaveObjectToFile(file, &payload);
  }
  std::vector<uint8_t> bytes;
  FILE* in = plat::fopen(path.c_str(), "rb");
  for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  if (in != nullptr) std::fclose(in);
  plat::remove(path.c_str());
  return bytes;
}

std::vector<MCountedRef> MakePayloads() {
  std::vector<MCountedRef> payloads;
  for (int i = 0; i < kRecords; ++i) payloads.emplace_back(new Payload(static_cast<uint8_t>(i)));
  return payloads;
}

void RunOnDisk(const std::vector<MCountedRef>& payloads, const std::string& path) {
  plat::remove(path.c_str());
  {
    MPersistentCompositeOnDisk composite(OLWString(path.c_str(), OLWString::ascii), 1, 0);
    for (const MCountedRef& payload : payloads) composite.StoreObject(payload);
    std::unique_ptr<MCountedPtrIterator> iterator(composite.NewIterator());
    auto& records = static_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
    size_t replayed = 0;
    while (records.Advance()) {
      MCountedRef current;
      records.CurrentCounted(current);
      replayed += static_cast<Payload*>(current.Get())->Size();
      records.RemoveCurrent();
    }
    if (replayed != size_t{kRecords} * kPayloadBytes || composite.HasError() != 0) {
      std::fprintf(stderr, "on-disk composite: replayed %zu bytes, error %d\n", replayed, composite.HasError());
    }
  }
  plat::remove(path.c_str());
}

void RunFwrite(const std::vector<uint8_t>& record, const std::string& path) {
  FILE* file = plat::fopen(path.c_str(), "wb+");
  for (int i = 0; i < kRecords; ++i) std::fwrite(record.data(), 1, record.size(), file);
  std::fflush(file);
  std::rewind(file);
  std::vector<uint8_t> buffer(record.size());
  size_t replayed = 0;
  for (int i = 0; i < kRecords; ++i) replayed += std::fread(buffer.data(), 1, buffer.size(), file);
  benchmark::DoNotOptimize(replayed);
  std::fclose(file);
  plat::remove(path.c_str());
}

void BM_OnDiskComposite(benchmark::State& state) {
  const std::string path = ScratchFile("z410_bench_ondisk.bin");
  const auto payloads = MakePayloads();
  for (auto _ : state) RunOnDisk(payloads, path);
  state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kPayloadBytes * 2);
}
BENCHMARK(BM_OnDiskComposite)->Unit(benchmark::kMillisecond);

void BM_Fwrite(benchmark::State& state) {
  const std::string path = ScratchFile("z410_bench_fwrite.bin");
  const auto record = SerialisedPayload(path);
  for (auto _ : state) RunFwrite(record, path);
  state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kPayloadBytes * 2);
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond);

void BM_OnDiskOverFwrite(benchmark::State& state) {
  const std::string onDiskPath = ScratchFile("z410_bench_ratio_ondisk.bin");
  const std::string plainPath = ScratchFile("z410_bench_ratio_fwrite.bin");
  const auto record = SerialisedPayload(plainPath);
  const auto payloads = MakePayloads();
  using Clock = std::chrono::steady_clock;
  double onDiskSeconds = 0;
  double plainSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    RunOnDisk(payloads, onDiskPath);
    const auto middle = Clock::now();
    RunFwrite(record, plainPath);
    const auto end = Clock::now();
    onDiskSeconds += std::chrono::duration<double>(middle - start).count();
    plainSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ondisk_ms"] = benchmark::Counter(onDiskSeconds * 1e3 / iterations);
  state.counters["fwrite_ms"] = benchmark::Counter(plainSeconds * 1e3 / iterations);
  state.counters["ondisk_over_fwrite"] = benchmark::Counter(onDiskSeconds / plainSeconds);
}
BENCHMARK(BM_OnDiskOverFwrite)->Unit(benchmark::kMillisecond);

}  // namespace
