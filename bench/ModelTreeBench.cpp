// Deep copy, search and save/restore of a settings-like tree of about 2,000 nodes:
// 40 groups of 10 sub-groups, each holding 4 empty composites as leaves (the registered
// classes of the model so far), plus a small association list per group.

#include <benchmark/benchmark.h>

#include <memory>

#include "model/core/GConfiguration.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"

namespace {

// Ids run on from 1000 in creation order, 54 to a group: itself, ten sub-groups of five, the map
// and two association values. The last group is therefore 1000 + 39 * 54 = 3106. LastId relies on
// this order.
std::unique_ptr<MPersistentComposite> SettingsTree() {
  auto root = std::make_unique<MPersistentComposite>(362);
  int32_t id = 1000;
  for (int group = 0; group < 40; ++group) {
    auto* groupNode = new GConfiguration(id++);
    for (int sub = 0; sub < 10; ++sub) {
      auto* subNode = new MPersistentComposite(id++);
      for (int leaf = 0; leaf < 4; ++leaf) subNode->Add(new MPersistentComposite(id++));
      groupNode->Add(subNode);
    }
    auto* map = new MAssociationList(id++);
    for (int entry = 0; entry < 2; ++entry) {
      // The first composite takes the entry number as its id, so ids 0 and 1 recur in each group's
      // map; only the second draws from the running counter.
      map->Add(new MPersistentAssociation(new MPersistentComposite(entry), new MPersistentComposite(id++), 0));
    }
    groupNode->Add(map);
    root->Add(groupNode);
  }
  return root;
}

int32_t LastId(MPersistentComposite& root) {
  MPersistentObject* lastGroup = root.Children().At(root.Count() - 1)->Target();
  MPersistentObject* lastSub = lastGroup->AsComposite()->FindByClassId(MPersistentComposite::kClassId);
  // Leaves are numbered straight after their sub-group, so in the last group 3107 + 4 gives 3111.
  // Changing the leaf count in SettingsTree means changing this 4.
  return lastSub->Id() + 4;  // the last leaf of the last group's first sub-group
}

void BM_DeepCopy(benchmark::State& state) {
  auto root = SettingsTree();
  state.counters["nodes"] = root->NodeCount();
  for (auto _ : state) {
    // The copy is freed at the end of each iteration, so the time covers destroying the tree as
    // well as copying it.
    std::unique_ptr<MPersistentObject> copy(root->DeepCopy());
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_DeepCopy);

void BM_FindByIdLateHit(benchmark::State& state) {
  auto root = SettingsTree();
  const int32_t id = LastId(*root);
  for (auto _ : state) benchmark::DoNotOptimize(root->FindById(id));
}
BENCHMARK(BM_FindByIdLateHit);

void BM_FindByIdMiss(benchmark::State& state) {
  auto root = SettingsTree();
  // SettingsTree passes no negative id, so no early match can cut the search short.
  for (auto _ : state) benchmark::DoNotOptimize(root->FindById(-7));
}
BENCHMARK(BM_FindByIdMiss);

void BM_SaveRestoreMemoryStream(benchmark::State& state) {
  auto root = SettingsTree();
  size_t bytes = 0;
  for (auto _ : state) {
    OLMemoryStreamBuf buffer;
    {
      // The inner scope destroys the output stream before the buffer is measured and read back.
      OLBinaryOutStream out(buffer);
      OLSaveObject(out, root.get());
    }
    bytes = buffer.Bytes().size();
    OLBinaryInStream in(buffer);
    // Freeing the restored tree is timed too.
    std::unique_ptr<MPersistentComposite> restored(ReadPtrFromStream<MPersistentComposite>(in));
    if (restored == nullptr) state.SkipWithError("restore failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRestoreMemoryStream);

}  // namespace
