#pragma once

#include <cstdint>

#include "ol/lists/OLSlistLink.h"

// A singly linked list whose links live in the caller's records. The list never
// allocates or frees a link; a link belongs to at most one list at a time.
//
// The list's own head link stands before the first link, so linking after Head()
// inserts at the front; the end sentinel's next points to itself and ends every walk.
// Both sentinels point into the object, so a list is neither copied nor moved.
class OLIntrusiveSlist {
 public:
  OLIntrusiveSlist();
  explicit OLIntrusiveSlist(OLSlistLink* link);
  OLIntrusiveSlist(const OLIntrusiveSlist&) = delete;
  OLIntrusiveSlist& operator=(const OLIntrusiveSlist&) = delete;

  uint32_t Count() const { return count_; }
  // The link before the first one.
  OLSlistLink* Head() { return &head_; }
  // The first link, End() when empty.
  OLSlistLink* First() const { return head_.next; }
  // The last link, Head() when empty.
  OLSlistLink* Last() const { return last_; }
  const OLSlistLink* End() const { return &end_; }

  // The i-th link; an index not below the count raises an index error and gives null.
  OLSlistLink* LinkAt(uint32_t i);
  bool Contains(const OLSlistLink* link) const;
  // i from 0 to the count; a larger index raises an index error and links nothing.
  void InsertAtIndex(uint32_t i, OLSlistLink* link);
  // An index not below the count raises an index error and gives null.
  OLSlistLink* RemoveAtIndex(uint32_t i);
  // Unlinks and returns the link; null when it is null or not in the list.
  OLSlistLink* Unlink(OLSlistLink* link);
  // The link whose next is the given one (Head() for the first link); null when the
  // link is null or not in the list.
  OLSlistLink* FindPredecessor(const OLSlistLink* link);
  void LinkAfter(OLSlistLink* previous, OLSlistLink* link);
  // Unlinks and returns the link after `previous`; null when previous is null or last.
  OLSlistLink* UnlinkAfter(OLSlistLink* previous);

 private:
  OLSlistLink head_;
  OLSlistLink end_;
  OLSlistLink* last_;
  uint32_t count_;
};
