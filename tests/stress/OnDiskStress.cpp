// Every thread stores into, finds in and takes from one on-disk composite file through a
// composite of its own: a copy of one first composite, or (every other thread) one opened
// by name. Each now and then lets the file go and uses its composite again, which attaches
// it anew while the others go on. When all are done the file is opened afresh and every
// record counted: each object stored and not taken must be there once, and nothing taken
// may be.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Scenarios.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedRef.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"
#include "ol/strings/OLWString.h"

namespace stress {
namespace {

const char* const kPath = "C:\\stress-ondisk.bin";

int32_t IdOf(int thread, int round) { return thread * 1000000 + round + 1; }

std::unique_ptr<MPersistentCompositeOnDisk> OpenComposite() {
  return std::make_unique<MPersistentCompositeOnDisk>(OLWString(kPath, OLWString::ascii), 0, 0);
}

// Stores one object a round; every third round finds an earlier one, every fifth takes
// one out, every seventh closes the composite. Answers the ids that must remain.
std::vector<int32_t> StoreFindAndTake(StressRun& run, MPersistentCompositeOnDisk& composite, int thread) {
  std::vector<int32_t> kept;
  for (int round = 0; round < run.Iterations(); ++round) {
    const int32_t id = IdOf(thread, round);
    composite.StoreObject(MCountedRef(new GValueAttribute(static_cast<int16_t>(round), id)));
    kept.push_back(id);
    if (round % 3 == 2) {
      MCountedRef found;
      const int32_t wanted = kept[kept.size() / 2];
      composite.FindCountedById(found, wanted);
      run.Check(found && found->Id() == wanted, "stored object not found: id " + std::to_string(wanted));
    }
    if (round % 5 == 4) {
      MCountedRef taken;
      const int32_t wanted = kept.front();
      composite.LoadById(taken, wanted);
      run.Check(taken && taken->Id() == wanted, "stored object could not be taken: id " + std::to_string(wanted));
      kept.erase(kept.begin());
    }
    if (round % 7 == 6) composite.Close();
  }
  return kept;
}

std::vector<int32_t> StoredIds(MPersistentCompositeOnDisk& composite) {
  std::vector<int32_t> ids;
  std::unique_ptr<MCountedPtrIterator> iterator(composite.NewIterator());
  auto* records = dynamic_cast<MPersistentCompositeOnDiskIterator*>(iterator.get());
  if (records == nullptr) return ids;
  while (records->Advance()) {
    MCountedRef current;
    records->CurrentCounted(current);
    ids.push_back(current ? current->Id() : 0);
  }
  return ids;
}

}  // namespace

void OnDiskStress(StressRun& run) {
  std::vector<std::vector<int32_t>> kept(static_cast<size_t>(run.Threads()));
  std::vector<std::unique_ptr<MPersistentCompositeOnDisk>> composites;
  {
    const std::unique_ptr<MPersistentCompositeOnDisk> first = OpenComposite();
    first->RemoveAll();
    for (int thread = 0; thread < run.Threads(); ++thread) {
      composites.push_back(thread % 2 == 0 ? std::make_unique<MPersistentCompositeOnDisk>(*first) : nullptr);
    }
  }
  run.OnAllThreads([&](int thread) {
    std::unique_ptr<MPersistentCompositeOnDisk> mine = std::move(composites[static_cast<size_t>(thread)]);
    if (mine == nullptr) mine = OpenComposite();
    kept[static_cast<size_t>(thread)] = StoreFindAndTake(run, *mine, thread);
    run.Check(mine->HasError() == 0, "the composite reports an error");
  });
  std::vector<int32_t> expected;
  for (const auto& ids : kept) expected.insert(expected.end(), ids.begin(), ids.end());
  std::sort(expected.begin(), expected.end());

  const std::unique_ptr<MPersistentCompositeOnDisk> reopened = OpenComposite();
  run.Check(reopened->HasError() == 0, "the reopened file reports an error");
  run.Check(reopened->Count() == static_cast<int32_t>(expected.size()),
            "reopened file counts " + std::to_string(reopened->Count()) + " records, " +
                std::to_string(expected.size()) + " were left stored");
  std::vector<int32_t> found = StoredIds(*reopened);
  std::sort(found.begin(), found.end());
  std::vector<int32_t> lost;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(lost));
  std::vector<int32_t> extra;
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  run.Check(lost.empty(), std::to_string(lost.size()) + " stored records lost");
  run.Check(extra.empty(), std::to_string(extra.size()) + " records found that were taken or never stored");
}

}  // namespace stress
