#pragma once

#include <string>
#include <vector>

#include "platform/windows/WindowTypes.h"

namespace plat {

// The items of a list box or of a combo box's list: text, item data and selection.
// Indices are ints as the messages carry them; a bad index fails (-1 / false).
class ItemList {
 public:
  struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
  };

  // Appends, or inserts at the place that keeps a sorted list sorted (case-blind, and
  // after equal texts); answers the index.
  int Add(std::u16string text, bool sorted);
  // Inserts before `index`; -1 appends. -1 when index is past the end.
  int Insert(int index, std::u16string text);
  bool Remove(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsValid(int index) const { return index >= 0 && index < Count(); }
  Item& At(int index) { return items_[static_cast<size_t>(index)]; }
  const Item& At(int index) const { return items_[static_cast<size_t>(index)]; }
  // The first item after `start` (-1: from the top), wrapping round, whose text begins
  // with `text` (or equals it when exact), without regard to case; -1 when none.
  int Find(int start, const std::u16string& text, bool exact) const;
  // The index of the first selected item; -1 when none is selected.
  int FirstSelected() const;
  // One line per item: its text, with " [selected]" for a selected one.
  std::vector<std::u16string> DumpLines() const;

 private:
  std::vector<Item> items_;
};

}  // namespace plat
