#pragma once

#include <cstdint>

#include "model/attributes/AttributeIds.h"
#include "model/core/Persistable.h"
#include "model/graphics/GClip.h"

// A clip to the whole page: unbounded, inside, non-zero winding.
class GClipToPage : public Persistable<GClipToPage, GClip> {
 public:
  static constexpr uint16_t kClassId = 503;
  static constexpr uint32_t kVersion = 1;

  GClipToPage() : GClipToPage(attr::kClip) {}
  explicit GClipToPage(const int32_t& id) : Persistable(kInterior, kNonZeroWinding, id) {}
  GClipToPage(const GClipToPage& other) = default;

  uint32_t StoredSize() const override;
  // Same class and the clip's test.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  // Unbounded: 0, the rectangle untouched.
  int32_t Bounds(GRect& bounds) const override;

 private:
  friend class PersistablePart<GClipToPage, GClip>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GClipToPage, GClip>;
