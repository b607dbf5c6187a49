#pragma once

#include <cstdint>

#include "model/core/EmbeddedPart.h"
#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"

// The user-interface name of a model object: a string resource id, the text used when
// there is no id or the string cannot be loaded, and the resource module that holds the
// string (empty for the driver's own resources).
class GDisplayString : public MPersistentObject, public EmbeddedPart {
 public:
  static constexpr uint16_t kClassId = 786;
  static constexpr uint32_t kVersion = 1;

  GDisplayString() = default;
  // Null text or module pointers give empty strings.
  GDisplayString(uint16_t stringId, const char* text, const char* moduleName);
  GDisplayString(const GDisplayString& other) = default;
  GDisplayString& operator=(const GDisplayString& other);

  GDisplayString* CreateSameKind() const override;
  GDisplayString* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  uint16_t StringId() const { return stringId_; }
  const OLCString& Text() const { return text_; }
  const OLCString& ModuleName() const { return moduleName_; }
  void SetStringId(uint16_t stringId) { stringId_ = stringId; }
  void SetText(const OLCString& text) { text_ = text; }
  void SetModuleName(const OLCString& moduleName) { moduleName_ = moduleName; }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  friend class GDisplayStringAttribute;
  friend class GBin;
  friend class GPaperHandlingDevice;
  friend class GTray;
  using EmbeddedPart::MarkEmbedded;

  uint16_t stringId_ = 0;
  OLCString text_;
  OLCString moduleName_;
};
