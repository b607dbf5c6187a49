/*
 * Walks a one-way list with a bare pointer to the current link, starting on the head so that one
 * step reaches the first link. With no backward links to follow, removing the current link costs a
 * search from the head.
 */
#include "ol/lists/OLIntrusiveSlistIterator.h"

void OLIntrusiveSlistIterator::Reset(OLIntrusiveSlist& list) {
  list_ = &list;
  current_ = list.Head();
}

OLSlistLink* OLIntrusiveSlistIterator::Step() {
  current_ = current_->next;
  return current_;
}

OLSlistLink* OLIntrusiveSlistIterator::Advance(uint32_t n) {
  while (n-- > 0 && current_ != list_->End()) Step();
  return IsOnLink() ? current_ : nullptr;
}

bool OLIntrusiveSlistIterator::AtFirst() const { return IsOnLink() && current_ == list_->First(); }

bool OLIntrusiveSlistIterator::AtLast() const { return IsOnLink() && current_ == list_->Last(); }

void OLIntrusiveSlistIterator::ToFirst() { current_ = list_->First(); }

void OLIntrusiveSlistIterator::ToLast() {
  // Last() is the head on an empty list; the end sentinel is used instead, matching where ToFirst
  // lands.
  current_ = list_->Count() == 0 ? const_cast<OLSlistLink*>(list_->End()) : list_->Last();
}

void OLIntrusiveSlistIterator::InsertAfterCurrent(OLSlistLink* link) { list_->LinkAfter(current_, link); }

OLSlistLink* OLIntrusiveSlistIterator::RemoveCurrent() {
  if (!IsOnLink()) return nullptr;
  OLSlistLink* removed = current_;
  // The predecessor is both what UnlinkAfter needs and a position from which the next step reaches
  // the link after the removed one.
  current_ = list_->FindPredecessor(removed);
  return list_->UnlinkAfter(current_);
}
