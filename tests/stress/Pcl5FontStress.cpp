// PCL 5 writers of jobs on every thread at once taking soft-font ids, downloading fonts
// into their lists and evicting them: no two fonts of the process share an id, and each
// writer's memory account comes back to nothing when its fonts are freed.

#include <algorithm>
#include <memory>
#include <vector>

#include "Scenarios.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"

namespace stress {
namespace {

constexpr int kPcl5StressFontsPerRound = 6;

std::vector<int32_t> Pcl5StressJob(StressRun& run, int round) {
  std::vector<int32_t> ids;
  GPcl5e writer;
  writer.Budget().SetTotal(64u << 10);
  for (int i = 0; i < kPcl5StressFontsPerRound; ++i) {
    const bool split = (i + round) % 3 == 0;
    auto handle = std::make_unique<GPcl5FontHandle>(
        writer, split ? GPcl5DownloadedFont::kBitmapFont : GPcl5DownloadedFont::kTrueTypeFont);
    if (split) {
      handle->SetSplit();
      ids.push_back(handle->PageFontId(0x0041));
      ids.push_back(handle->PageFontId(0x0141));
    } else {
      ids.push_back(handle->FontId());
    }
    handle->Font().AddSize(20000);
    handle->Font().SetUseStamp(static_cast<uint32_t>(i));
    writer.FontList().Add(GFontDescriptor{}, GFontPlacement{}, std::move(handle));
    (void)writer.FontList().EvictLeastRecentlyUsed();
  }
  writer.FontList().FreeAll();
  run.Check(writer.Budget().Used() == 0, "a writer's fonts left printer memory counted");
  return ids;
}

}  // namespace

void Pcl5FontStress(StressRun& run) {
  std::vector<std::vector<int32_t>> perThread(static_cast<size_t>(run.Threads()));
  run.OnAllThreads([&](int thread) {
    auto& mine = perThread[static_cast<size_t>(thread)];
    for (int round = 0; round < run.Iterations(); ++round) {
      std::vector<int32_t> ids = Pcl5StressJob(run, round);
      mine.insert(mine.end(), ids.begin(), ids.end());
    }
  });
  std::vector<int32_t> all;
  for (const auto& ids : perThread) all.insert(all.end(), ids.begin(), ids.end());
  std::sort(all.begin(), all.end());
  run.Check(all.empty() || all.front() > GPcl5DownloadedFont::kFirstIdBase, "a font id below the first");
  run.Check(std::adjacent_find(all.begin(), all.end()) == all.end(), "two fonts got the same id");
}

}  // namespace stress
