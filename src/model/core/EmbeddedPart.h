#pragma once

// A model object that can live inside another object as a member instead of on the
// heap. Its holder restores it in place; a stored reference that names it as a child of
// something else must be refused, since no counted pointer may ever hold or delete it.
// It adds no virtual table of its own (a flag in the holder's padding): the model finds it
// by a cross cast from the persistent object, and no one deletes through it.
class EmbeddedPart {
 public:
  bool IsEmbedded() const { return embedded_; }

 protected:
  EmbeddedPart() = default;
  ~EmbeddedPart() = default;
  EmbeddedPart(const EmbeddedPart&) = default;
  EmbeddedPart& operator=(const EmbeddedPart&) { return *this; }
  // Called by the holder's constructor; a copy of the part does not inherit it.
  void MarkEmbedded() { embedded_ = true; }

 private:
  bool embedded_ = false;
};
