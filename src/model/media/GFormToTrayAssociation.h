#pragma once

#include <cstdint>
#include <memory>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLWString.h"

// One entry of the form-to-tray database: the tray a paper form is taken from and the
// paper type it has, with the form's name. An association never changes once made: a
// changed assignment is a new association, so databases may share them freely.
//
// The three numbers are value attributes (id 0), each stored as a whole object. The
// association keeps them on the heap, owned by it alone, so that a restore can hand it
// the very objects it read.
class GFormToTrayAssociation : public Persistable<GFormToTrayAssociation, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 1013;
  static constexpr uint32_t kVersion = 1;

  GFormToTrayAssociation();
  GFormToTrayAssociation(uint16_t formId, uint16_t tray, uint16_t mediaTypeId);
  GFormToTrayAssociation(uint16_t formId, uint16_t tray, uint16_t mediaTypeId, const OLWString& formName);
  GFormToTrayAssociation(const GFormToTrayAssociation& other);
  GFormToTrayAssociation& operator=(const GFormToTrayAssociation&) = delete;
  ~GFormToTrayAssociation() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Calls nothing and answers 1.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static uint32_t StoreVersion() { return kVersion; }

  uint16_t FormId() const { return static_cast<uint16_t>(form_->Value()); }
  uint16_t TrayId() const { return static_cast<uint16_t>(tray_->Value()); }
  uint16_t MediaTypeId() const { return static_cast<uint16_t>(mediaType_->Value()); }
  const OLWString& FormName() const { return formName_; }

 private:
  friend class PersistablePart<GFormToTrayAssociation, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  std::unique_ptr<GValueAttribute> tray_;
  std::unique_ptr<GValueAttribute> form_;
  std::unique_ptr<GValueAttribute> mediaType_;
  OLWString formName_;
};

extern template class PersistablePart<GFormToTrayAssociation, GAttribute>;
