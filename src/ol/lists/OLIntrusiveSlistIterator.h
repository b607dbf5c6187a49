#pragma once

#include <cstdint>

#include "ol/lists/OLIntrusiveSlist.h"

// A position in an intrusive singly linked list: the list's head (before the first
// link), a link, or the end sentinel.
class OLIntrusiveSlistIterator {
 public:
  explicit OLIntrusiveSlistIterator(OLIntrusiveSlist& list) { Reset(list); }

  void Reset(OLIntrusiveSlist& list);
  // Moves n links forward, staying on the end sentinel once there; the current link,
  // null when it is the head or the end sentinel.
  OLSlistLink* Advance(uint32_t n);
  bool AtFirst() const;
  bool AtLast() const;
  void ToFirst();
  void ToLast();
  void InsertAfterCurrent(OLSlistLink* link);
  // Null at the head or the end; else unlinks the current link, steps back to its
  // predecessor and returns the removed link.
  OLSlistLink* RemoveCurrent();

 protected:
  OLIntrusiveSlist& List() const { return *list_; }
  OLSlistLink* CurrentLink() const { return current_; }
  bool IsOnLink() const { return current_ != list_->Head() && current_ != list_->End(); }
  OLSlistLink* Step();

 private:
  OLIntrusiveSlist* list_;
  OLSlistLink* current_;
};
