#pragma once

#include <cstdint>

#include "ol/lists/OLIntrusiveDlist.h"

// A position in an intrusive doubly linked list: a sentinel or a link.
class OLIntrusiveDlistIterator {
 public:
  explicit OLIntrusiveDlistIterator(OLIntrusiveDlist& list) { Reset(list); }

  // Binds to the list and stands on its head sentinel.
  void Reset(OLIntrusiveDlist& list);
  // n steps along next (never past the tail); the current link, null on the tail.
  OLDlistLink* Advance(uint32_t n);
  // n steps along prev (never past the head); the current link, null on the head.
  OLDlistLink* Retreat(uint32_t n);
  bool AtFirst() const;
  bool AtLast() const;
  void ToFirst();
  void ToLast();
  void InsertAfterCurrent(OLDlistLink* link);
  // Null on a sentinel; else steps back to the previous link and unlinks and returns
  // the former current link.
  OLDlistLink* RemoveCurrent();
  OLDlistLink* Current() const { return IsOnLink() ? current_ : nullptr; }

 private:
  bool IsOnLink() const { return current_ != list_->Head() && current_ != list_->Tail(); }

  OLIntrusiveDlist* list_;
  OLDlistLink* current_;
};
