#include "ol/persistence/OLSaveTable.h"

#include "ol/collections/OLCollectable.h"
#include "ol/strings/OLCString.h"

OLSaveTable::OLSaveTable() {
  int32_t index = 0;
  static_cast<void>(AddObject(OLNilObject(), index));  // the nil object always fits an empty table
}

bool OLSaveTable::AddObject(const OLCollectable* object, int32_t& index) {
  const bool added = objects_.FindOrAdd(object, count_, index);
  if (added) ++count_;
  return added;
}

bool OLSaveTable::AddStringId(const OLCString& stringId, int32_t& index) {
  auto [entry, added] = stringIds_.try_emplace(std::string(stringId.Data(), stringId.Length()), count_);
  index = entry->second;
  if (added) ++count_;
  return added;
}
