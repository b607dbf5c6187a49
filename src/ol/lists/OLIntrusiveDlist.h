#pragma once

#include <cstdint>

#include "ol/lists/OLDlistLink.h"

// A doubly linked list whose links live in the caller's records; the list neither
// allocates nor frees them. Two sentinels bound it: head.next is the first link and
// tail.prev the last; head.prev and tail.next point at their own sentinel. The sentinels
// point into the object, so a list is neither copied nor moved.
class OLIntrusiveDlist {
 public:
  OLIntrusiveDlist();
  // A list holding the one link.
  explicit OLIntrusiveDlist(OLDlistLink* link);
  OLIntrusiveDlist(const OLIntrusiveDlist&) = delete;
  OLIntrusiveDlist& operator=(const OLIntrusiveDlist&) = delete;

  uint32_t Count() const { return count_; }
  OLDlistLink* Head() { return &head_; }
  OLDlistLink* Tail() { return &tail_; }
  const OLDlistLink* Head() const { return &head_; }
  const OLDlistLink* Tail() const { return &tail_; }
  OLDlistLink* First() const { return head_.next; }
  OLDlistLink* Last() const { return tail_.prev; }

  // An index not below the count raises an index error and gives null.
  OLDlistLink* LinkAt(uint32_t i) const;
  bool Contains(const OLDlistLink* link) const;
  // i from 0 to the count; a larger index raises an index error and links nothing.
  void InsertAtIndex(uint32_t i, OLDlistLink* link);
  // An index not below the count raises an index error and gives null.
  OLDlistLink* RemoveAtIndex(uint32_t i);
  // Inline: an index links a record per stored command.
  void LinkAfter(OLDlistLink* after, OLDlistLink* link) {
    link->next = after->next;
    link->prev = after;
    after->next = link;
    link->next->prev = link;
    ++count_;
  }
  // Null for null, with nothing changed.
  OLDlistLink* Unlink(OLDlistLink* link);
  // Empties the list in one step; the links are left as they were, for their owner.
  void UnlinkAll() { MakeEmpty(); }

 private:
  void MakeEmpty();

  OLDlistLink head_;
  OLDlistLink tail_;
  uint32_t count_;
};
