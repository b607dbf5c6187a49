#pragma once

class OLCollectable;

// Abstract iterator over a collection. A new iterator, and one after Reset, stands
// before the first item.
class OLIterator {
 public:
  OLIterator() = default;
  OLIterator(const OLIterator&) = delete;
  OLIterator& operator=(const OLIterator&) = delete;
  virtual ~OLIterator();
  // Advances to the next item equal to the candidate; null at the end.
  virtual OLCollectable* FindNext(const OLCollectable* candidate) = 0;
  // Null before the first and after the last item.
  virtual OLCollectable* Current() const = 0;
  // Advances one item; null at the end.
  virtual OLCollectable* Next() = 0;
  virtual void Reset() = 0;
};
