/*
 * Keeps list items in a vector whose positions are the indices, so adding or removing an item
 * shifts the indices of those behind it. Text comparisons fold both sides first, while the stored
 * text keeps its case.
 */
#include "platform/windows/ItemList.h"

#include "platform/text/NameCase.h"

namespace plat {

int ItemList::Add(std::u16string text, bool sorted) {
  size_t at = items_.size();
  if (sorted) {
    const std::u16string key = FoldCase(text);
    // Passing over equal keys as well puts a new "b" into a, B, c at index 2.
    at = 0;
    while (at < items_.size() && FoldCase(items_[at].text) <= key) ++at;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{std::move(text)});
  return static_cast<int>(at);
}

int ItemList::Insert(int index, std::u16string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, Item{std::move(text)});
  return index;
}

bool ItemList::Remove(int index) {
  if (!IsValid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int ItemList::FirstSelected() const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[static_cast<size_t>(i)].selected) return i;
  }
  return -1;
}

int ItemList::Find(int start, const std::u16string& text, bool exact) const {
  const std::u16string key = FoldCase(text);
  const int count = Count();
  // The start item itself is examined last: with 3 items and start 1 the order is 2, 0, 1.
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step) % count;
    const std::u16string candidate = FoldCase(At(index).text);
    // Unless exact, an empty text matches the first item examined.
    if (exact ? candidate == key : candidate.compare(0, key.size(), key) == 0) return index;
  }
  return -1;
}

std::vector<std::u16string> ItemList::DumpLines() const {
  std::vector<std::u16string> lines;
  for (const Item& item : items_) {
    lines.push_back(u"\"" + item.text + u"\"" + (item.selected ? u" [selected]" : u""));
  }
  return lines;
}

}  // namespace plat
