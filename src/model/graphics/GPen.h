#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "model/graphics/GGraphicAttribute.h"
#include "model/graphics/GPaint.h"

// The pen that graphic commands stroke with: a line width and the paint it draws with,
// shared with other pens and brushes through a counted pointer.
class GPen : public Persistable<GPen, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 201;
  static constexpr uint32_t kVersion = 1;

  GPen() : GPen(1, nullptr, 0) {}
  // Takes a reference on the paint when one is given.
  GPen(int16_t width, GPaint* paint, const int32_t& id);
  // Shares the paint.
  GPen(const GPen& other) = default;
  GPen& operator=(const GPen&) = delete;

  uint32_t StoredSize() const override;
  // Same class, attribute id and width; both without paint or with equivalent paints.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Every pen is of the pen's kind, so any pen replaces another in a graphic bundle.
  uint16_t KindId() const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  virtual void SetWidth(int16_t width);
  // Nothing when it is the paint held; else releases the held one and holds the new one.
  virtual void SetPaint(GPaint* paint);
  virtual int16_t Width() const;
  // Borrowed, or null.
  virtual GPaint* Paint() const;

 private:
  friend class PersistablePart<GPen, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int16_t width_;
  GCountedPtr paint_;
};

extern template class PersistablePart<GPen, GGraphicAttribute>;
