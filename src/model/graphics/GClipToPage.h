#pragma once

#include <cstdint>

#include "model/attributes/AttributeIds.h"
#include "model/graphics/GClip.h"

// A clip to the whole page: unbounded, inside, non-zero winding.
class GClipToPage : public GClip {
 public:
  static constexpr uint16_t kClassId = 503;
  static constexpr uint32_t kVersion = 1;

  GClipToPage() : GClipToPage(attr::kClip) {}
  explicit GClipToPage(const int32_t& id) : GClip(kInterior, kNonZeroWinding, id) {}
  GClipToPage(const GClipToPage& other) = default;

  GClipToPage* CreateSameKind() const override;
  GClipToPage* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // Same class and the clip's test.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  // Unbounded: 0, the rectangle untouched.
  int32_t Bounds(GRect& bounds) const override;
};
