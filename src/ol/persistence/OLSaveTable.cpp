#include "ol/persistence/OLSaveTable.h"

#include "ol/collections/OLCollectable.h"
#include "ol/strings/OLCString.h"

OLSaveTable::OLSaveTable() { AddNilObject(); }

bool OLSaveTable::AddStringId(const OLCString& stringId, int32_t& index) {
  auto [entry, added] = stringIds_.try_emplace(std::string(stringId.Data(), stringId.Length()), count_);
  index = entry->second;
  if (added) ++count_;
  return added;
}

void OLSaveTable::End() {
  objects_.Clear();
  if (!stringIds_.empty()) stringIds_.clear();
  count_ = 0;
  AddNilObject();
}

void OLSaveTable::AddNilObject() {
  int32_t index = 0;
  static_cast<void>(AddObject(OLNilObject(), index));  // the nil object always fits an empty table
}
