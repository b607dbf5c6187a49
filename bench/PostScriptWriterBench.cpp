// The PostScript writer: pages of rectangles and of polygons put through the writer's
// command path into a channel that only counts. Reports nanoseconds and bytes per command
// and the channel writes per page (the output layer hands its 8192-byte buffer over when
// full).

#include <benchmark/benchmark.h>

#include <vector>

#include "WriterBenchJob.h"
#include "pipeline/GCommandRef.h"
#include "writers/postscript/GPostScript.h"

namespace {

// The header and prolog go with the first page: it is put before the timed pages.
void RunPages(benchmark::State& state, const std::vector<GCommandRef>& graphics) {
  bench::WriterBenchJob<GPostScript> job("PostScript");
  job.StartDocument();
  job.PutPage({}, [] {});
  job.TimePages(state, graphics);
  state.counters["largest write"] = static_cast<double>(job.channel().largest);
}

void BM_PostScriptPageOf10000Rectangles(benchmark::State& state) { RunPages(state, bench::PageOf10000Rectangles()); }
BENCHMARK(BM_PostScriptPageOf10000Rectangles)->Unit(benchmark::kMillisecond);

void BM_PostScriptPageOf1000Polygons(benchmark::State& state) { RunPages(state, bench::PageOf1000Polygons()); }
BENCHMARK(BM_PostScriptPageOf1000Polygons)->Unit(benchmark::kMillisecond);

}  // namespace
