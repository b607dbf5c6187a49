/*
 * Wraps the link-level iterator so that callers deal in items. Movement and unlinking are left to
 * the base; here ItemOf reads the item of the link reached, NewLink wraps an item to insert and
 * FreeLink releases a removed link.
 */
#include "ol/lists/OLPointerSlistIterator.h"

void* OLPointerSlistIterator::Advance(uint32_t n) {
  OLSlistLink* link = OLIntrusiveSlistIterator::Advance(n);
  return link == nullptr ? nullptr : OLPointerSlist::ItemOf(link);
}

void* OLPointerSlistIterator::CurrentItem() const {
  return IsOnLink() ? OLPointerSlist::ItemOf(CurrentLink()) : nullptr;
}

void* OLPointerSlistIterator::FindNext(OLPointerSlist::Test test, const void* userData) {
  // Steps before testing, so the current item is skipped and a repeated call goes on from the last
  // match. The loop condition looks at links, not items, so a stored null does not end the search.
  while (OLSlistLink* link = OLIntrusiveSlistIterator::Advance(1)) {
    if (test(OLPointerSlist::ItemOf(link), userData)) return OLPointerSlist::ItemOf(link);
  }
  return nullptr;
}

void* OLPointerSlistIterator::FindNextPointer(const void* item) { return FindNext(&OLPointerSlist::IsSamePointer, item); }

void* OLPointerSlistIterator::InsertAfterCurrent(void* item) {
  OLIntrusiveSlistIterator::InsertAfterCurrent(OLPointerSlist::NewLink(item));
  return item;
}

void* OLPointerSlistIterator::RemoveCurrent() {
  return OLPointerSlist::FreeLink(OLIntrusiveSlistIterator::RemoveCurrent());
}

void* OLPointerSlistIterator::RemoveNext(OLPointerSlist::Test test, const void* userData) {
  if (CurrentLink() == List().End()) return nullptr;
  for (OLSlistLink* previous = CurrentLink(); previous->next != List().End(); previous = previous->next) {
    if (test(OLPointerSlist::ItemOf(previous->next), userData)) {
      // The link freed lies after the position, so the iterator is not left on a deleted record.
      return OLPointerSlist::FreeLink(List().UnlinkAfter(previous));
    }
  }
  return nullptr;
}

void* OLPointerSlistIterator::RemoveNextPointer(const void* item) { return RemoveNext(&OLPointerSlist::IsSamePointer, item); }
