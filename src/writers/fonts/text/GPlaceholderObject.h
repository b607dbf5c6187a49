#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// A persistable object that holds nothing: it keeps the place of an object of a stored
// layout, whose version it reads back and ignores.
class GPlaceholderObject : public Persistable<GPlaceholderObject, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 866;
  static constexpr uint32_t kVersion = 1;

  GPlaceholderObject() = default;
  GPlaceholderObject(const GPlaceholderObject& other) = default;

  uint32_t StoredSize() const override;

 private:
  friend class PersistablePart<GPlaceholderObject, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GPlaceholderObject, MPersistentObject>;
