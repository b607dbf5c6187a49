#pragma once

class MPersistentObject;

// A one-word counted reference to a model object: the result of the counted finds and
// loads. Copying takes a reference, destroying releases it (deleting the object at its
// last reference); moving hands the reference over and leaves the source empty. Not
// persistable.
class MCountedRef {
 public:
  constexpr MCountedRef() = default;
  explicit MCountedRef(MPersistentObject* object);
  MCountedRef(const MCountedRef& other);
  MCountedRef(MCountedRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  MCountedRef& operator=(const MCountedRef& other);
  MCountedRef& operator=(MCountedRef&& other) noexcept;
  ~MCountedRef();

  // Holds `object` (or nothing) in place of the object held so far.
  void Reset(MPersistentObject* object = nullptr);

  MPersistentObject* Get() const { return object_; }
  MPersistentObject* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const MCountedRef& other) const { return object_ == other.object_; }

 private:
  MPersistentObject* object_ = nullptr;
};

static_assert(sizeof(MCountedRef) == sizeof(void*), "a counted reference is one word");
