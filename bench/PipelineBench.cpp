// One command through a printer-like chain: twelve peripherals, most of them disabled
// (as filters that a job does not need disable themselves), ending in a writer that
// executes every command and sends nothing. Reports the time per command and the heap
// allocations per command in the steady state, counted by a replaced operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageStart.h"

namespace {

std::atomic<uint64_t> allocations{0};

// A writer that executes what reaches it and discards it.
class NullWriter : public GPeripheral {
 public:
  uint16_t SetValueAttribute(GValueAttribute*) override { return 0; }
};

constexpr int kChainLength = 12;
constexpr int kEnabledFilters = 2;

std::vector<std::unique_ptr<GPeripheral>> Chain() {
  std::vector<std::unique_ptr<GPeripheral>> chain;
  for (int i = 0; i < kChainLength - 1; ++i) {
    chain.push_back(std::make_unique<GPeripheral>());
    if (i >= kEnabledFilters) chain.back()->Disable();
  }
  chain.push_back(std::make_unique<NullWriter>());
  return chain;
}

GCommand* CommandWithState(int32_t stateId, bool page) {
  auto* state = new GState(stateId);
  state->Add(new GValueAttribute(1, 12));
  state->Add(new GValueAttribute(2, 13));
  if (page) return new GPageStart(state, 0);
  return new GNullCommand(state, 0);
}

void PutThroughChain(benchmark::State& state, bool page) {
  auto chain = Chain();
  GCommandRef command(CommandWithState(page ? GPeripheral::kPageStateId : GPeripheral::kGraphicStateId, page));
  // The first pass finds or makes the peripherals' own states.
  for (auto& peripheral : chain) command = peripheral->PutCommand(command.Get());
  const uint64_t before = allocations.load();
  for (auto _ : state) {
    GCommandRef current(command);
    for (auto& peripheral : chain) current = peripheral->PutCommand(current.Get());
    benchmark::DoNotOptimize(current.Get());
  }
  const double commands = static_cast<double>(state.iterations());
  state.counters["allocations_per_command"] = static_cast<double>(allocations.load() - before) / commands;
  state.counters["peripherals"] = kChainLength;
}

void BM_GraphicCommandThroughChain(benchmark::State& state) { PutThroughChain(state, false); }
BENCHMARK(BM_GraphicCommandThroughChain);

void BM_PageStartThroughChain(benchmark::State& state) { PutThroughChain(state, true); }
BENCHMARK(BM_PageStartThroughChain);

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
