/*
 * Keeps caller-owned links in a one-way chain, with last_ tracking the final link so that
 * appending takes no walk. A link does not know the one before it, so removal first finds the
 * predecessor; LinkAfter and UnlinkAfter then do the relinking and keep last_ and the count right.
 */
#include "ol/lists/OLIntrusiveSlist.h"

#include "ol/errors/OLRaise.h"

OLIntrusiveSlist::OLIntrusiveSlist() : last_(&head_), count_(0) {
  head_.next = &end_;
  end_.next = &end_;
}

OLIntrusiveSlist::OLIntrusiveSlist(OLSlistLink* link) : last_(link), count_(1) {
  head_.next = link;
  end_.next = &end_;
  link->next = &end_;
}

OLSlistLink* OLIntrusiveSlist::LinkAt(uint32_t i) {
  if (i >= count_) {
    ol::RaiseIndexError(i, count_);
    return nullptr;
  }
  OLSlistLink* link = head_.next;
  while (i-- > 0) link = link->next;
  return link;
}

bool OLIntrusiveSlist::Contains(const OLSlistLink* link) const {
  if (link == nullptr) return false;
  for (const OLSlistLink* walk = head_.next; walk != &end_; walk = walk->next) {
    if (walk == link) return true;
  }
  return false;
}

void OLIntrusiveSlist::InsertAtIndex(uint32_t i, OLSlistLink* link) {
  if (i > count_) {
    ol::RaiseIndexError(i, count_);
    return;
  }
  // Testing for the count first spares appends the walk and covers the empty list, where last_ is
  // the head. With three links, i = 3 links after last_, i = 0 after the head and i = 2 after
  // LinkAt(1).
  LinkAfter(i == count_ ? last_ : i == 0 ? &head_ : LinkAt(i - 1), link);
}

OLSlistLink* OLIntrusiveSlist::RemoveAtIndex(uint32_t i) {
  if (i >= count_) {
    ol::RaiseIndexError(i, count_);
    return nullptr;
  }
  return UnlinkAfter(i == 0 ? &head_ : LinkAt(i - 1));
}

OLSlistLink* OLIntrusiveSlist::Unlink(OLSlistLink* link) {
  if (link == &end_) return nullptr;
  return UnlinkAfter(FindPredecessor(link));
}

OLSlistLink* OLIntrusiveSlist::FindPredecessor(const OLSlistLink* link) {
  if (link == nullptr) return nullptr;
  // The end sentinel briefly points at the link sought, so the walk always stops; when it
  // stops at the sentinel the link is not in the list.
  end_.next = const_cast<OLSlistLink*>(link);
  OLSlistLink* walk = &head_;
  while (walk->next != link) walk = walk->next;
  // Must be restored before any other walk, or the end sentinel would lead on to the sought link.
  end_.next = &end_;
  return walk == &end_ ? nullptr : walk;
}

void OLIntrusiveSlist::LinkAfter(OLSlistLink* previous, OLSlistLink* link) {
  link->next = previous->next;
  previous->next = link;
  if (previous == last_) last_ = link;
  ++count_;
}

OLSlistLink* OLIntrusiveSlist::UnlinkAfter(OLSlistLink* previous) {
  // The second test also covers the end sentinel as previous, since its next is itself.
  if (previous == nullptr || previous->next == &end_) return nullptr;
  OLSlistLink* link = previous->next;
  previous->next = link->next;
  // Removing the only link makes last_ the head again, the state an empty list starts in.
  if (link == last_) last_ = previous;
  link->next = nullptr;
  --count_;
  return link;
}
