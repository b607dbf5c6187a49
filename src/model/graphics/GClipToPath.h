#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "model/graphics/GClip.h"

class GPathGraphic;

// A clip to the shape of a path graphic, which the clip owns. The path is held through a
// counted pointer, so that a damaged stored graph naming it twice never frees it twice.
class GClipToPath : public Persistable<GClipToPath, GClip> {
 public:
  static constexpr uint16_t kClassId = 502;
  static constexpr uint32_t kVersion = 1;

  GClipToPath() = default;
  // Takes ownership of the path.
  GClipToPath(GPathGraphic* path, int32_t region, int32_t fillRule, const int32_t& id);
  // A copy of the path.
  GClipToPath(const GClipToPath& other);
  GClipToPath& operator=(const GClipToPath&) = delete;

  // Callers copy it by its own type, which the template cannot return.
  GClipToPath* CreateSameKind() const override { return new GClipToPath(); }
  GClipToPath* CreateCopy() const override { return new GClipToPath(*this); }
  uint32_t StoredSize() const override;
  // Same class, the clip's test, and both without path or with equivalent paths.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  // 0 without a path; else the path's bounding rectangle and 1.
  int32_t Bounds(GRect& bounds) const override;

  // Borrowed, or null.
  GPathGraphic* Path() const;

 private:
  friend class PersistablePart<GClipToPath, GClip>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GCountedPtr path_;
};

extern template class PersistablePart<GClipToPath, GClip>;
