#pragma once

#include <cstdint>

#include "model/attributes/GState.h"
#include "model/core/Persistable.h"

// One graphic state: at most one attribute of each of seven kinds, each under its fixed
// attribute id. The id alone decides the kind; set stores the attribute under it (GState's
// put: one of the same kind id replaces the present one unless they are equivalent), take
// hands the first one under that id to the caller, get lends it. Further attributes may
// sit in the bundle as ordinary children.
class GGraphicBundle : public Persistable<GGraphicBundle, GState> {
 public:
  static constexpr uint16_t kClassId = 101;
  static constexpr uint32_t kVersion = 1;

  GGraphicBundle();
  // The bundle's id is always the graphic state's; the given one is ignored.
  explicit GGraphicBundle(const int32_t* ignoredId);
  GGraphicBundle(const GGraphicBundle& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  GGraphicBundle* CreateSameKind() const override { return new GGraphicBundle(); }
  GGraphicBundle* CreateCopy() const override { return new GGraphicBundle(*this); }
  uint32_t StoredSize() const override;

  // The bundle owns the attribute afterwards; an attribute equivalent to the one present
  // is deleted, so the caller must not use its pointer again.
  virtual void SetBrush(GAttribute* attribute);
  virtual void SetCap(GAttribute* attribute);
  virtual void SetClip(GAttribute* attribute);
  virtual void SetFillMode(GAttribute* attribute);
  virtual void SetJoint(GAttribute* attribute);
  virtual void SetPen(GAttribute* attribute);
  virtual void SetRasterOperation(GAttribute* attribute);
  // The removed attribute belongs to the caller: itself when the bundle held its last
  // reference, else a copy. Null when the bundle holds none of that kind.
  virtual GAttribute* TakeBrush();
  virtual GAttribute* TakeCap();
  virtual GAttribute* TakeClip();
  virtual GAttribute* TakeFillMode();
  virtual GAttribute* TakeJoint();
  virtual GAttribute* TakePen();
  virtual GAttribute* TakeRasterOperation();
  // Borrowed, or null.
  virtual GAttribute* Brush();
  virtual GAttribute* Cap();
  virtual GAttribute* Clip();
  virtual GAttribute* FillMode();
  virtual GAttribute* Joint();
  virtual GAttribute* Pen();
  virtual GAttribute* RasterOperation();

 private:
  friend class PersistablePart<GGraphicBundle, GState>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void SetKind(int32_t kindId, GAttribute* attribute);
  GAttribute* TakeKind(int32_t kindId);
  GAttribute* FindKind(int32_t kindId);
};

extern template class PersistablePart<GGraphicBundle, GState>;
