/*
 * Moves a position along a doubly linked list, stopping on the sentinels at both ends. The
 * position is a bare link pointer, so unlinking the current link through the list itself leaves
 * the iterator on a record that is no longer in the list.
 */
#include "ol/lists/OLIntrusiveDlistIterator.h"

void OLIntrusiveDlistIterator::Reset(OLIntrusiveDlist& list) {
  list_ = &list;
  current_ = list.Head();
}

OLDlistLink* OLIntrusiveDlistIterator::Advance(uint32_t n) {
  while (n-- > 0 && current_ != list_->Tail()) current_ = current_->next;
  return current_ == list_->Tail() ? nullptr : current_;
}

OLDlistLink* OLIntrusiveDlistIterator::Retreat(uint32_t n) {
  while (n-- > 0 && current_ != list_->Head()) current_ = current_->prev;
  return current_ == list_->Head() ? nullptr : current_;
}

bool OLIntrusiveDlistIterator::AtFirst() const { return IsOnLink() && current_ == list_->First(); }

bool OLIntrusiveDlistIterator::AtLast() const { return IsOnLink() && current_ == list_->Last(); }

void OLIntrusiveDlistIterator::ToFirst() { current_ = list_->First(); }

// On an empty list Last() is the head sentinel; the tail is chosen instead, which is also where
// ToFirst lands.
void OLIntrusiveDlistIterator::ToLast() { current_ = list_->Count() == 0 ? list_->Tail() : list_->Last(); }

void OLIntrusiveDlistIterator::InsertAfterCurrent(OLDlistLink* link) {
  // The tail sentinel has no room after it; inserting there appends.
  list_->LinkAfter(current_ == list_->Tail() ? list_->Last() : current_, link);
}

OLDlistLink* OLIntrusiveDlistIterator::RemoveCurrent() {
  if (!IsOnLink()) return nullptr;
  OLDlistLink* removed = current_;
  // Stepping back before unlinking lets the next Advance(1) reach the link that followed the
  // removed one.
  current_ = removed->prev;
  return list_->Unlink(removed);
}
