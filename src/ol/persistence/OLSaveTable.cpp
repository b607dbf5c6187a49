/*
 * Numbers string ids in the sequence objects also use: try_emplace offers the next count, and a
 * repeated id keeps its first index without using up a number.
 */
#include "ol/persistence/OLSaveTable.h"

#include "ol/collections/OLCollectable.h"
#include "ol/strings/OLCString.h"

OLSaveTable::OLSaveTable() : nilObject_(OLNilObject()), root_(nilObject_) {}

bool OLSaveTable::AddStringId(const OLCString& stringId, int32_t& index) {
  auto [entry, added] = stringIds_.try_emplace(std::string(stringId.Data(), stringId.Length()), count_);
  index = entry->second;
  if (added) ++count_;
  return added;
}

void OLSaveTable::ForgetHashed() {
  if (objects_.Count() != 0) objects_.Clear();
  if (!stringIds_.empty()) stringIds_.clear();
}
