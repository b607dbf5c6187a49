#pragma once
// A fuzz target's check that a record saved into a binary file on the simulated drive
// takes its stored size there and restores as an equivalent record of its own class.

#include <memory>

#include "FuzzSupport.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"

namespace fuzz {

template <class Record>
void CheckRecordRoundTrip(const Record& record, const char* path) {
  {
    OLBinaryFile file(path, "wb+");
    OLSaveObjectToFile(file, &record);
    if (!file.Close()) Report("a record could not be saved");
  }
  if (ReadSimulatedFile(path).size() != record.RecursiveStoredSize()) {
    Report("a saved record's size is not its stored size");
  }
  OLBinaryFile file(path, "rb");
  OLCollectable* restored = nullptr;
  if (!OLTryRestoreObject(file, restored) || restored == nullptr) Report("a saved record did not restore");
  const std::unique_ptr<OLCollectable> owned(restored);
  auto* copy = dynamic_cast<Record*>(restored);
  if (copy == nullptr || !copy->IsEquivalentTo(&record)) Report("a restored record is not equivalent");
}

}  // namespace fuzz
