/*
 * Stores item pointers by wrapping each in a heap link and chaining the links through the
 * intrusive base class. NewLink allocates, the base links and unlinks, and FreeLink deletes the
 * record while handing back its item. Searches, counts and removals take a test function; the
 * pointer versions pass IsSamePointer. The casts to Link require that links in this list come from
 * NewLink.
 */
#include "ol/lists/OLPointerSlist.h"

#include "ol/errors/OLIndexError.h"
#include "ol/errors/OLRaise.h"

// The base is default-built because its copy constructor is deleted. The copy gets links of its
// own but shares the items.
OLPointerSlist::OLPointerSlist(const OLPointerSlist& other) : OLIntrusiveSlist() { AppendAllOf(other); }

OLPointerSlist& OLPointerSlist::operator=(const OLPointerSlist& other) {
  // Without this test, self-assignment would clear the list before copying from it.
  if (this != &other) {
    Clear();
    AppendAllOf(other);
  }
  return *this;
}

OLPointerSlist::~OLPointerSlist() { Clear(); }

OLPointerSlist::Link* OLPointerSlist::NewLink(void* item) {
  Link* link = new Link;
  link->item = item;
  return link;
}

void OLPointerSlist::AppendAllOf(const OLPointerSlist& other) {
  for (const OLSlistLink* link = other.First(); link != other.End(); link = link->next) Append(ItemOf(link));
}

void* OLPointerSlist::Append(void* item) {
  LinkAfter(Last(), NewLink(item));
  return item;
}

void* OLPointerSlist::Prepend(void* item) {
  LinkAfter(Head(), NewLink(item));
  return item;
}

void* OLPointerSlist::InsertAtIndex(uint32_t i, void* item) {
  // Checked before NewLink, because the base would refuse a bad index only after the link was
  // allocated, leaving it without an owner. The item is returned even when it was not added, so
  // the result does not show success.
  if (i > Count()) {
    ol::RaiseIndexError(i, Count());
    return item;
  }
  OLIntrusiveSlist::InsertAtIndex(i, NewLink(item));
  return item;
}

void* OLPointerSlist::InsertAfterIndex(uint32_t i, void* item) {
  OLSlistLink* after = LinkAt(i);
  // Null means LinkAt has already raised the error, and no link is allocated. Index 0 places the
  // item at index 1.
  if (after != nullptr) LinkAfter(after, NewLink(item));
  return item;
}

void OLPointerSlist::Clear() {
  while (Count() != 0) FreeLink(UnlinkAfter(Head()));
}

void OLPointerSlist::ForEach(Apply function, void* userData) const {
  // The link's next is read after the call, so the function must not free the link of the item it
  // was given.
  for (const OLSlistLink* link = First(); link != End(); link = link->next) function(ItemOf(link), userData);
}

void OLPointerSlist::ForEachReference(ApplyToSlot function, void* userData) {
  // Passes the address of the stored pointer, so the function can replace the item in place.
  for (OLSlistLink* link = First(); link != End(); link = link->next) function(&SlotOf(link), userData);
}

void* OLPointerSlist::FindIf(Test test, const void* userData) const {
  for (const OLSlistLink* link = First(); link != End(); link = link->next) {
    // A stored null that passes the test gives the same result as no match; IndexIf tells the two
    // apart.
    if (test(ItemOf(link), userData)) return ItemOf(link);
  }
  return nullptr;
}

void* OLPointerSlist::FindPointer(const void* item) const { return FindIf(&IsSamePointer, item); }

uint32_t OLPointerSlist::IndexIf(Test test, const void* userData) const {
  uint32_t index = 0;
  for (const OLSlistLink* link = First(); link != End(); link = link->next, ++index) {
    if (test(ItemOf(link), userData)) return index;
  }
  return OL_NPOS;
}

uint32_t OLPointerSlist::CountIf(Test test, const void* userData) const {
  uint32_t count = 0;
  for (const OLSlistLink* link = First(); link != End(); link = link->next) {
    if (test(ItemOf(link), userData)) ++count;
  }
  return count;
}

uint32_t OLPointerSlist::CountPointer(const void* item) const { return CountIf(&IsSamePointer, item); }

// Looks one link ahead, because unlinking a match needs the link before it.
OLSlistLink* OLPointerSlist::PredecessorOfMatch(Test test, const void* userData) {
  for (OLSlistLink* previous = Head(); previous->next != End(); previous = previous->next) {
    if (test(ItemOf(previous->next), userData)) return previous;
  }
  return nullptr;
}

void* OLPointerSlist::RemoveIf(Test test, const void* userData) {
  // Only the first match is removed. With no match, null passes through UnlinkAfter and FreeLink
  // and becomes the result.
  return FreeLink(UnlinkAfter(PredecessorOfMatch(test, userData)));
}

void* OLPointerSlist::RemovePointer(const void* item) { return RemoveIf(&IsSamePointer, item); }

void* OLPointerSlist::FreeLink(OLSlistLink* link) {
  if (link == nullptr) return nullptr;
  void* item = ItemOf(link);
  delete static_cast<Link*>(link);
  return item;
}
