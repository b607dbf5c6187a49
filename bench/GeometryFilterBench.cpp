// Commands through the n-up filter (four pages a sheet) and the page-scaling filter (50
// per cent), as a job sends them: a graphic with a transform of its own, and a page start
// with its media (for the n-up filter always the first page of a sheet, which carries
// the sheet's orientation and media). Reports the time per command, and the heap allocations the filter
// makes per command, counted by a replaced operator new (the commands handed to the
// filter are made outside the count).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/geometry/GNupFilter.h"
#include "pipeline/filters/geometry/GScalePageFilter.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace {

std::atomic<uint64_t> allocations{0};

GMedia Letter() {
  return GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 0, 1, 600, 600,
                attr::kPageMedia, 0, nullptr, nullptr);
}

std::unique_ptr<GPeripheral> StartedFilter(bool nup) {
  auto* settings = new GState(GPeripheral::kJobStateId);
  settings->Add(new GMedia(Letter()));
  if (nup) {
    auto* choices = new GState(attr::kNUpSettings);
    choices->Add(new GValueAttribute(4, attr::kNUpChoice));
    settings->Add(choices);
  } else {
    settings->Add(new GValueAttribute(50, attr::kScaleChoice));
  }
  std::unique_ptr<GPeripheral> filter;
  if (nup) {
    filter = std::make_unique<GNupFilter>(OLCString("nup"), nullptr, nullptr, GNupFilter::kClassId, nullptr);
  } else {
    filter = std::make_unique<GScalePageFilter>();
  }
  GCommandRef start(new GDocumentStart(OLWString(u"d"), OLCString("j"), OLWString(u"o"), nullptr, settings, 0));
  GCommandRef passed(filter->PutCommand(start.Get()));
  return filter;
}

GCommand* NewGraphic() {
  auto* bundle = new GGraphicBundle();
  bundle->Add(new GTransformAttribute(0, GPoint(100, 200), {1.0f, 1.0f}));
  return new GRectangleGraphic(GRect{0, 0, 10, 10}, bundle, 0);
}

GCommand* NewPageStart() {
  auto* state = new GState(GPeripheral::kPageStateId);
  state->Add(new GValueAttribute(0, attr::kOrientation));
  state->Add(new GMedia(Letter()));
  return new GPageStart(state, 0);
}

// Commands are made in batches outside the timing and the count; the filter's answers
// are released inside both, as a job releases them.
template <class Make>
void PutThrough(benchmark::State& state, bool nup, Make make) {
  auto filter = StartedFilter(nup);
  constexpr size_t kBatch = 1024;
  std::vector<GCommandRef> batch;
  uint64_t filterAllocations = 0;
  size_t next = kBatch;
  for (auto _ : state) {
    if (next == kBatch) {
      state.PauseTiming();
      batch.clear();
      for (size_t i = 0; i < kBatch; ++i) batch.emplace_back(make());
      next = 0;
      state.ResumeTiming();
    }
    const uint64_t before = allocations.load(std::memory_order_relaxed);
    GCommandRef result(filter->PutCommand(batch[next].Get()));
    batch[next++] = GCommandRef();
    result = GCommandRef();
    filterAllocations += allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocations_per_command"] = static_cast<double>(filterAllocations) / state.iterations();
}

void BM_GraphicThroughNup(benchmark::State& state) { PutThrough(state, true, NewGraphic); }
BENCHMARK(BM_GraphicThroughNup);

void BM_GraphicThroughScale(benchmark::State& state) { PutThrough(state, false, NewGraphic); }
BENCHMARK(BM_GraphicThroughScale);

void BM_PageStartThroughNup(benchmark::State& state) { PutThrough(state, true, NewPageStart); }
BENCHMARK(BM_PageStartThroughNup);

void BM_PageStartThroughScale(benchmark::State& state) { PutThrough(state, false, NewPageStart); }
BENCHMARK(BM_PageStartThroughScale);

}  // namespace

// The counting allocator. The release is kept out of line: inlined into the deletes, the
// compiler would take the malloc behind operator new for a mismatch.
[[gnu::noinline]] void ReleaseMemory(void* memory) noexcept { std::free(memory); }

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { ReleaseMemory(memory); }
void operator delete(void* memory, size_t) noexcept { ReleaseMemory(memory); }
