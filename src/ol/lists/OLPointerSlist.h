#pragma once

#include <cstdint>

#include "ol/lists/OLIntrusiveSlist.h"
#include "ol/lists/OLSlistLink.h"

// A singly linked list of untyped item pointers. It owns its links (small heap records
// holding the item pointer), never its items.
class OLPointerSlist : public OLIntrusiveSlist {
 public:
  struct Link : OLSlistLink {
    void* item = nullptr;
  };

  using Apply = void (*)(void* item, void* userData);
  using ApplyToSlot = void (*)(void** slot, void* userData);
  using Test = bool (*)(const void* item, const void* userData);
  // The test of the pointer calls: the item is the pointer given as the user data.
  static bool IsSamePointer(const void* item, const void* wanted) { return item == wanted; }

  OLPointerSlist() = default;
  OLPointerSlist(const OLPointerSlist& other);
  OLPointerSlist& operator=(const OLPointerSlist& other);
  ~OLPointerSlist();

  static void* ItemOf(const OLSlistLink* link) { return static_cast<const Link*>(link)->item; }
  static void*& SlotOf(OLSlistLink* link) { return static_cast<Link*>(link)->item; }
  // A new link holding the item.
  [[nodiscard]] static Link* NewLink(void* item);

  void* Append(void* item);
  void* Prepend(void* item);
  // Index 0 to the count; a larger index raises an index error and adds nothing.
  void* InsertAtIndex(uint32_t i, void* item);
  // An index not below the count raises an index error and adds nothing.
  void* InsertAfterIndex(uint32_t i, void* item);
  void Clear();
  void ForEach(Apply function, void* userData) const;
  void ForEachReference(ApplyToSlot function, void* userData);
  void* FindIf(Test test, const void* userData) const;
  void* FindPointer(const void* item) const;
  // OL_NPOS when no item passes.
  uint32_t IndexIf(Test test, const void* userData) const;
  uint32_t CountIf(Test test, const void* userData) const;
  uint32_t CountPointer(const void* item) const;
  void* RemoveIf(Test test, const void* userData);
  void* RemovePointer(const void* item);
  // Frees the link and returns its item; null for no link.
  static void* FreeLink(OLSlistLink* link);

 private:
  // The link before the first item passing the test, or null.
  OLSlistLink* PredecessorOfMatch(Test test, const void* userData);
  void AppendAllOf(const OLPointerSlist& other);
};
