#pragma once

#include <cstdint>

#include "ol/lists/OLIntrusiveSlistIterator.h"
#include "ol/lists/OLPointerSlist.h"

// An iterator over a list of item pointers, working on items instead of links.
class OLPointerSlistIterator : public OLIntrusiveSlistIterator {
 public:
  explicit OLPointerSlistIterator(OLPointerSlist& list) : OLIntrusiveSlistIterator(list) {}
  virtual ~OLPointerSlistIterator() = default;

  // The item after n steps; null at either end.
  void* Advance(uint32_t n);
  // The current item; null at either end.
  void* CurrentItem() const;
  // Advances until an item passes the test; null at the end.
  void* FindNext(OLPointerSlist::Test test, const void* userData);
  void* FindNextPointer(const void* item);
  void* InsertAfterCurrent(void* item);
  // Unlinks the current item (stepping back to its predecessor) and returns it.
  void* RemoveCurrent();
  // Unlinks the first item after the position that passes the test, without moving.
  void* RemoveNext(OLPointerSlist::Test test, const void* userData);
  void* RemoveNextPointer(const void* item);
};
