/*
 * Keeps caller-owned links chained between two sentinels, so linking and unlinking need no special
 * case at either end. Index calls walk from the head to find a link, then leave the relinking to
 * LinkAfter or Unlink, which keep the count in step.
 */
#include "ol/lists/OLIntrusiveDlist.h"

#include "ol/errors/OLRaise.h"

OLIntrusiveDlist::OLIntrusiveDlist() { MakeEmpty(); }

OLIntrusiveDlist::OLIntrusiveDlist(OLDlistLink* link) {
  MakeEmpty();
  LinkAfter(&head_, link);
}

void OLIntrusiveDlist::MakeEmpty() {
  head_.next = &tail_;
  head_.prev = &head_;
  tail_.prev = &head_;
  tail_.next = &tail_;
  count_ = 0;
}

OLDlistLink* OLIntrusiveDlist::LinkAt(uint32_t i) const {
  if (i >= count_) {
    ol::RaiseIndexError(i, count_);
    return nullptr;
  }
  OLDlistLink* link = head_.next;
  while (i-- > 0) link = link->next;
  return link;
}

bool OLIntrusiveDlist::Contains(const OLDlistLink* link) const {
  if (link == nullptr) return false;
  for (const OLDlistLink* walk = head_.next; walk != &tail_; walk = walk->next) {
    if (walk == link) return true;
  }
  return false;
}

void OLIntrusiveDlist::InsertAtIndex(uint32_t i, OLDlistLink* link) {
  if (i > count_) {
    ol::RaiseIndexError(i, count_);
    return;
  }
  // With i equal to the count, LinkAt(i - 1) gives the last link, so the new one is appended.
  LinkAfter(i == 0 ? &head_ : LinkAt(i - 1), link);
}

OLDlistLink* OLIntrusiveDlist::RemoveAtIndex(uint32_t i) { return Unlink(LinkAt(i)); }

OLDlistLink* OLIntrusiveDlist::Unlink(OLDlistLink* link) {
  if (link == nullptr) return nullptr;
  // Both neighbours exist even for a lone link, as they are then the sentinels. The link must be
  // in this list: membership is not checked, and the count drops regardless.
  link->prev->next = link->next;
  link->next->prev = link->prev;
  --count_;
  return link;
}
