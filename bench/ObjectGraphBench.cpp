// Saves and restores an object graph with sharing: N items held by N/5 lists of ten
// entries, every item in two lists, the lists held by one root list (N + N/5 + 1
// objects). The object library's persistence writes it to a binary stream in memory and
// to a binary file, and sizes it with RecursiveStoredSize; when Boost.Serialization is
// available the same graph goes through its binary archive with object tracking, to
// memory and to a file, in the same program.
//
// The ratio benchmarks (BM_SaveToMemoryRatio, BM_RestoreFromMemoryRatio) run one save or
// restore of each library in every iteration, so both see the same machine load, and
// report `ratio` = our time / the peer's time. Why the pair is fair: both write the same
// values of the same graph, each shared object once and then by reference (the peer's
// pointer tracking), into a growing buffer in memory that starts empty and is kept as the
// result (our memory buffer; the peer's string, moved out of its stream); a restore reads
// a copy of those bytes (our memory buffer; the peer's input string stream) and builds the
// whole graph with every object on the heap, the objects then freed outside the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ol/collections/OLIdentitySet.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLOutStream.h"

#ifdef Z410_HAVE_BOOST_SERIALIZATION
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/vector.hpp>
#endif

namespace {

constexpr int64_t kEntriesPerList = 10;
constexpr int64_t kListStride = 5;
constexpr const char* kOLFile = "C:\\z410_bench_graph.bin";

int64_t ListCount(int64_t items) { return items / kListStride > 0 ? items / kListStride : 1; }

// The item both libraries save: a 32-bit value and a double.
class BenchItem : public OLCollectable {
 public:
  static constexpr uint16_t kClassId = 0x7F01;
  BenchItem() = default;
  BenchItem(int32_t v, double w) : value(v), weight(w) {}
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override { return OLCollectable::StoredSize() + 4 + 8; }
  void SaveToStream(OLOutStream& stream) const override {
    OLCollectable::SaveToStream(stream);
    stream.Put(value);
    stream.Put(weight);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    OLCollectable::SaveToFile(file);
    file.WriteValue(value);
    file.WriteValue(weight);
  }
  void RestoreFromStream(OLInStream& stream) override {
    OLCollectable::RestoreFromStream(stream);
    stream.Get(value);
    stream.Get(weight);
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    OLCollectable::RestoreFromFile(file);
    file.ReadValue(value);
    file.ReadValue(weight);
  }
  int32_t value = 0;
  double weight = 0;
};

const OLClassRegistration benchItemRegistration(&OLClassRegistration::Create<BenchItem>, BenchItem::kClassId,
                                                "BenchItem");

struct OLGraph {
  explicit OLGraph(int64_t n) {
    for (int64_t i = 0; i < n; ++i) items.push_back(std::make_unique<BenchItem>(int32_t(i), double(i) / 3));
    for (int64_t j = 0; j < ListCount(n); ++j) {
      lists.push_back(std::make_unique<OLSlistCollectables>());
      for (int64_t k = 0; k < kEntriesPerList; ++k) lists.back()->Append(items[(j * kListStride + k) % n].get());
      root.Append(lists.back().get());
    }
  }
  std::vector<std::unique_ptr<BenchItem>> items;
  std::vector<std::unique_ptr<OLSlistCollectables>> lists;
  OLSlistCollectables root;
};

// Deletes a restored graph: the root, its lists and every distinct item once.
void DeleteRestored(OLCollectable* restored) {
  auto* root = dynamic_cast<OLSlistCollectables*>(restored);
  if (root == nullptr) {
    delete restored;
    return;
  }
  OLIdentitySet items(root->Count() * 4);
  root->ForEach([](OLCollectable* list,
                   void* set) { static_cast<OLSlistCollectables*>(list)->CopyInto(*static_cast<OLIdentitySet*>(set)); },
                &items);
  items.DeleteAll();
  root->DeleteAll();
  delete root;
}

void SaveOL(const OLGraph& graph, OLMemoryStreamBuf& buffer) {
  OLBinaryOutStream stream(buffer);
  OLSaveObject(stream, &graph.root);
  stream.Flush();
}

std::vector<uint8_t> SavedOLBytes(const OLGraph& graph) {
  OLMemoryStreamBuf buffer;
  SaveOL(graph, buffer);
  return buffer.Bytes();
}

// A new graph restored from the bytes; null when the restore failed.
OLCollectable* RestoredOL(const std::vector<uint8_t>& saved) {
  OLMemoryStreamBuf buffer(saved);
  OLBinaryInStream stream(buffer);
  OLCollectable* restored = nullptr;
  return OLTryRestoreObject(stream, restored) ? restored : nullptr;
}

void SetCounters(benchmark::State& state, size_t bytes) {
  state.SetItemsProcessed(state.iterations() * (state.range(0) + ListCount(state.range(0)) + 1));
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_OLSaveToMemory(benchmark::State& state) {
  OLGraph graph(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    OLMemoryStreamBuf buffer;
    SaveOL(graph, buffer);
    bytes = buffer.Bytes().size();
    benchmark::DoNotOptimize(buffer.Bytes().data());
  }
  SetCounters(state, bytes);
}

void BM_OLRestoreFromMemory(benchmark::State& state) {
  OLGraph graph(state.range(0));
  const std::vector<uint8_t> saved = SavedOLBytes(graph);
  for (auto _ : state) {
    OLCollectable* restored = RestoredOL(saved);
    if (restored == nullptr) state.SkipWithError("restore failed");
    state.PauseTiming();
    DeleteRestored(restored);
    state.ResumeTiming();
  }
  SetCounters(state, saved.size());
}

void SaveOLFile(const OLGraph& graph) {
  std::remove(kOLFile);
  OLBinaryFile file(kOLFile, "wb");
  OLSaveObjectToFile(file, &graph.root);
}

void BM_OLSaveToFile(benchmark::State& state) {
  OLGraph graph(state.range(0));
  for (auto _ : state) SaveOLFile(graph);
  SetCounters(state, graph.root.RecursiveStoredSize());
}

void BM_OLRestoreFromFile(benchmark::State& state) {
  OLGraph graph(state.range(0));
  SaveOLFile(graph);
  for (auto _ : state) {
    OLBinaryFile file(kOLFile, "rb");
    OLCollectable* restored = nullptr;
    if (!OLTryRestoreObject(file, restored)) state.SkipWithError("restore failed");
    state.PauseTiming();
    DeleteRestored(restored);
    state.ResumeTiming();
  }
  SetCounters(state, graph.root.RecursiveStoredSize());
}

void BM_OLRecursiveStoredSize(benchmark::State& state) {
  OLGraph graph(state.range(0));
  uint32_t size = 0;
  for (auto _ : state) benchmark::DoNotOptimize(size = graph.root.RecursiveStoredSize());
  SetCounters(state, size);
}

#define GRAPH_BENCHMARK(name) BENCHMARK(name)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)

GRAPH_BENCHMARK(BM_OLSaveToMemory);
GRAPH_BENCHMARK(BM_OLRestoreFromMemory);
GRAPH_BENCHMARK(BM_OLSaveToFile);
GRAPH_BENCHMARK(BM_OLRestoreFromFile);
GRAPH_BENCHMARK(BM_OLRecursiveStoredSize);

#ifdef Z410_HAVE_BOOST_SERIALIZATION

// The same graph as plain structures; items and lists are saved through pointers, so the
// archive tracks them and writes a shared item once.
struct BoostItem {
  int32_t value = 0;
  double weight = 0;
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& value& weight;
  }
};

struct BoostList {
  std::vector<BoostItem*> items;
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& items;
  }
};

struct BoostRoot {
  std::vector<BoostList*> lists;
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& lists;
  }
};

struct BoostGraph {
  explicit BoostGraph(int64_t n) {
    for (int64_t i = 0; i < n; ++i) items.push_back(std::make_unique<BoostItem>(BoostItem{int32_t(i), double(i) / 3}));
    for (int64_t j = 0; j < ListCount(n); ++j) {
      lists.push_back(std::make_unique<BoostList>());
      for (int64_t k = 0; k < kEntriesPerList; ++k)
        lists.back()->items.push_back(items[(j * kListStride + k) % n].get());
      root.lists.push_back(lists.back().get());
    }
  }
  std::vector<std::unique_ptr<BoostItem>> items;
  std::vector<std::unique_ptr<BoostList>> lists;
  BoostRoot root;
};

void DeleteRestored(BoostRoot* root) {
  std::vector<BoostItem*> items;
  for (BoostList* list : root->lists) items.insert(items.end(), list->items.begin(), list->items.end());
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  for (BoostItem* item : items) delete item;
  for (BoostList* list : root->lists) delete list;
  delete root;
}

std::string SavedBoostBytes(const BoostGraph& graph) {
  std::ostringstream out(std::ios::binary);
  {
    boost::archive::binary_oarchive archive(out);
    const BoostRoot* root = &graph.root;
    archive << root;
  }
  return std::move(out).str();
}

BoostRoot* RestoredBoost(std::istream& in) {
  boost::archive::binary_iarchive archive(in);
  BoostRoot* root = nullptr;
  archive >> root;
  return root;
}

std::string BoostFile() { return (std::filesystem::temp_directory_path() / "z410_bench_graph_boost.bin").string(); }

void BM_BoostSaveToMemory(benchmark::State& state) {
  BoostGraph graph(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string saved = SavedBoostBytes(graph);
    bytes = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  SetCounters(state, bytes);
}

void BM_BoostRestoreFromMemory(benchmark::State& state) {
  BoostGraph graph(state.range(0));
  const std::string saved = SavedBoostBytes(graph);
  for (auto _ : state) {
    std::istringstream in(saved, std::ios::binary);
    BoostRoot* root = RestoredBoost(in);
    state.PauseTiming();
    DeleteRestored(root);
    state.ResumeTiming();
  }
  SetCounters(state, saved.size());
}

void SaveBoostFile(const BoostGraph& graph, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  boost::archive::binary_oarchive archive(out);
  const BoostRoot* root = &graph.root;
  archive << root;
}

void BM_BoostSaveToFile(benchmark::State& state) {
  BoostGraph graph(state.range(0));
  const std::string path = BoostFile();
  for (auto _ : state) SaveBoostFile(graph, path);
  SetCounters(state, std::filesystem::file_size(path));
}

void BM_BoostRestoreFromFile(benchmark::State& state) {
  BoostGraph graph(state.range(0));
  const std::string path = BoostFile();
  SaveBoostFile(graph, path);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    BoostRoot* root = RestoredBoost(in);
    state.PauseTiming();
    DeleteRestored(root);
    state.ResumeTiming();
  }
  SetCounters(state, std::filesystem::file_size(path));
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs both sides once, the one that goes first changing every iteration: each side
// then meets the heap as the other left it equally often.
template <class Ours, class Peer>
void RunPair(benchmark::State& state, Ours ours, Peer peer) {
  double oursSeconds = 0;
  double peerSeconds = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) oursSeconds += ours();
    peerSeconds += peer();
    if (!oursFirst) oursSeconds += ours();
    oursFirst = !oursFirst;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursSeconds * 1e3 / iterations;
  state.counters["peer_ms"] = peerSeconds * 1e3 / iterations;
  state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}

void BM_SaveToMemoryRatio(benchmark::State& state) {
  const OLGraph ours(state.range(0));
  const BoostGraph peer(state.range(0));
  RunPair(
      state,
      [&ours] {
        const auto start = Clock::now();
        OLMemoryStreamBuf buffer;
        SaveOL(ours, buffer);
        benchmark::DoNotOptimize(buffer.Bytes().data());
        return SecondsSince(start);
      },
      [&peer] {
        const auto start = Clock::now();
        std::string saved = SavedBoostBytes(peer);
        benchmark::DoNotOptimize(saved.data());
        return SecondsSince(start);
      });
}

void BM_RestoreFromMemoryRatio(benchmark::State& state) {
  const std::vector<uint8_t> ours = SavedOLBytes(OLGraph(state.range(0)));
  const std::string peer = SavedBoostBytes(BoostGraph(state.range(0)));
  RunPair(
      state,
      [&ours, &state] {
        const auto start = Clock::now();
        OLCollectable* restored = RestoredOL(ours);
        const double seconds = SecondsSince(start);
        if (restored == nullptr) state.SkipWithError("restore failed");
        DeleteRestored(restored);
        return seconds;
      },
      [&peer] {
        const auto start = Clock::now();
        std::istringstream in(peer, std::ios::binary);
        BoostRoot* root = RestoredBoost(in);
        const double seconds = SecondsSince(start);
        DeleteRestored(root);
        return seconds;
      });
}

GRAPH_BENCHMARK(BM_SaveToMemoryRatio);
GRAPH_BENCHMARK(BM_RestoreFromMemoryRatio);
GRAPH_BENCHMARK(BM_BoostSaveToMemory);
GRAPH_BENCHMARK(BM_BoostRestoreFromMemory);
GRAPH_BENCHMARK(BM_BoostSaveToFile);
GRAPH_BENCHMARK(BM_BoostRestoreFromFile);

#endif

}  // namespace
