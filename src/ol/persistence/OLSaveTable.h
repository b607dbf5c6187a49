#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ol/persistence/OLAddressIndex.h"

class OLCollectable;
class OLCString;

// The numbering of one outermost save: objects and string ids share one sequence of
// indices in the order of their first appearance; index 0 is the nil object, which every
// table holds from the start without an entry of its own. The first object added (the
// save's root, when it is the first thing numbered) has a field of its own too, so that
// saving or sizing one object with no children hashes nothing. The other lookups are
// hashed, so a save costs time linear in the size of the graph; the objects, looked up
// once per frame and back reference, sit in a flat table that allocates only when it
// doubles. A thread keeps its table from one outermost save to the next
// (OLThreadLocalTable) and empties it in between, so that a save of a few objects
// allocates nothing.
class OLSaveTable {
 public:
  OLSaveTable();
  OLSaveTable(const OLSaveTable&) = delete;
  OLSaveTable& operator=(const OLSaveTable&) = delete;

  // Sets the object's index; true when the object was not in the table before.
  [[nodiscard]] bool AddObject(const OLCollectable* object, int32_t& index) {
    if (object == nilObject_) {
      index = 0;
      return false;
    }
    if (object == root_) {
      index = kFirstIndex;
      return false;
    }
    if (count_ == kFirstIndex) {
      root_ = object;
      index = count_++;
      return true;
    }
    const bool added = objects_.FindOrAdd(object, count_, index);
    if (added) ++count_;
    return added;
  }
  // The same for a string id.
  [[nodiscard]] bool AddStringId(const OLCString& stringId, int32_t& index);
  int32_t Count() const { return count_; }

  // An outermost save starts on the table as End left it, empty.
  void Begin() {}
  // Ends an outermost save: forgets every object and string id, and the table is as a
  // new one. Inline: most saves number their root alone and hash nothing.
  void End() {
    root_ = nilObject_;
    count_ = kFirstIndex;
    if (objects_.Count() != 0 || !stringIds_.empty()) ForgetHashed();
  }

 private:
  // The index of the first object or string id added: 0 is the nil object's.
  static constexpr int32_t kFirstIndex = 1;

  // Forgets the hashed objects and string ids.
  void ForgetHashed();

  const OLCollectable* const nilObject_;
  // The object numbered kFirstIndex; the nil object (never compared with it) while the
  // first index went to no object.
  const OLCollectable* root_;
  OLAddressIndex objects_;
  std::unordered_map<std::string, int32_t> stringIds_;
  int32_t count_ = kFirstIndex;
};
