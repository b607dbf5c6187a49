#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GGraphicAttribute.h"

// How a graphic command combines source, pattern and destination.
class GRasterOperation : public Persistable<GRasterOperation, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 401;
  static constexpr uint32_t kVersion = 1;

  // What the code means: a plain ROP3 code; a ROP3 code that also carries transparency
  // (codes 0xA000..0xAFFF: transparent source and pattern); no raster operation.
  enum CodeKind : int32_t { kRop3 = 0, kRop3WithTransparency = 1, kNoRasterOperation = 2 };
  static constexpr uint16_t kTransparentCodesFirst = 0xA000;
  static constexpr uint16_t kTransparentCodesLast = 0xAFFF;

  GRasterOperation() = default;
  GRasterOperation(uint16_t code, int32_t codeKind, const int32_t& id)
      : Persistable(id), code_(code), codeKind_(codeKind) {}
  GRasterOperation(const GRasterOperation& other) = default;

  uint32_t StoredSize() const override;
  // Same class, code and kind; the attribute id is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // The low byte is the ROP3 code.
  uint16_t Code() const { return code_; }
  int32_t CodeKind() const { return codeKind_; }

 private:
  friend class PersistablePart<GRasterOperation, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  uint16_t code_ = 0;
  int32_t codeKind_ = kNoRasterOperation;
};

extern template class PersistablePart<GRasterOperation, GGraphicAttribute>;
