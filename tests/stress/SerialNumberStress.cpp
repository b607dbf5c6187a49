// Model objects made on every thread at once: every new object (and every object given a
// new number) must get a serial number no other object of the process has, and copies
// must keep their original's number.

#include <algorithm>
#include <memory>
#include <vector>

#include "Scenarios.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"

namespace stress {
namespace {

constexpr int kObjectsPerRound = 8;

// Makes a small tree, copies it and renumbers the copy; answers the numbers handed out.
std::vector<int32_t> MakeAndCopy(StressRun& run, int round) {
  std::vector<int32_t> serials;
  auto tree = std::make_unique<MPersistentComposite>(round);
  serials.push_back(tree->SerialNumber());
  for (int i = 0; i < kObjectsPerRound; ++i) {
    MPersistentObject* child = i % 2 == 0 ? static_cast<MPersistentObject*>(new GValueAttribute(static_cast<int16_t>(i), i))
                                          : new GStringAttribute("serial", i);
    serials.push_back(child->SerialNumber());
    tree->Add(child);
  }
  std::unique_ptr<MPersistentObject> copy(tree->DeepCopy());
  std::unique_ptr<MPersistentObject> leafCopy(tree->FindById(1)->CreateCopy());
  run.Check(leafCopy->SerialNumber() == tree->FindById(1)->SerialNumber(), "a copy lost its original's serial number");
  leafCopy->AssignNewSerialNumber();
  serials.push_back(leafCopy->SerialNumber());
  serials.push_back(copy->SerialNumber());  // a composite's deep copy is a new object
  return serials;
}

}  // namespace

void SerialNumberStress(StressRun& run) {
  std::vector<std::vector<int32_t>> perThread(static_cast<size_t>(run.Threads()));
  run.OnAllThreads([&](int thread) {
    auto& mine = perThread[static_cast<size_t>(thread)];
    for (int round = 0; round < run.Iterations(); ++round) {
      std::vector<int32_t> serials = MakeAndCopy(run, round);
      mine.insert(mine.end(), serials.begin(), serials.end());
    }
  });
  std::vector<int32_t> all;
  for (const auto& serials : perThread) all.insert(all.end(), serials.begin(), serials.end());
  std::sort(all.begin(), all.end());
  run.Check(std::find(all.begin(), all.end(), 0) == all.end(), "a new object got serial number 0");
  run.Check(std::adjacent_find(all.begin(), all.end()) == all.end(), "two objects got the same serial number");
}

}  // namespace stress
