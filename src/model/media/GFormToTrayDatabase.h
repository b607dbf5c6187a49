#pragma once

#include <cstdint>
#include <vector>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/Persistable.h"
#include "model/media/GFormToTrayAssociation.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// Which tray each paper form is taken from and which paper type it has: at most one
// association per form, in the order they were made. A form without one gets the
// defaults: no particular tray and the paper type "Unspecified". The database is a leaf
// of the model's trees; its associations are reached only through its own operations.
//
// Copies share the association objects, which never change, and keep lists of their
// own, so adding or removing in one copy leaves the other as it was.
class GFormToTrayDatabase : public Persistable<GFormToTrayDatabase, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 1012;
  static constexpr uint32_t kVersion = 1;
  // The string resource id of the paper type "Unspecified".
  static constexpr uint16_t kDefaultMediaType = 11913;
  static constexpr uint16_t kDefaultTray = 0;

  GFormToTrayDatabase() : GFormToTrayDatabase(0) {}
  explicit GFormToTrayDatabase(const int32_t& id);
  GFormToTrayDatabase(const GFormToTrayDatabase& other);
  GFormToTrayDatabase& operator=(const GFormToTrayDatabase&) = delete;
  ~GFormToTrayDatabase() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Calls nothing and answers 1.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static uint32_t StoreVersion() { return kVersion; }

  // Replaces the form's association by a new one at the end of the list.
  void Assign(uint16_t formId, uint16_t tray, uint16_t mediaTypeId);
  // The same, with the form's name converted to wide text.
  void Assign(uint16_t formId, uint16_t tray, uint16_t mediaTypeId, const OLCString& formName);
  // Puts an association with the default tray and media type (and the form's name) in
  // place of the form's association; nothing when the form has none.
  void ResetForm(uint16_t formId);
  void RemoveForm(uint16_t formId);
  void Clear();

  // The first association (lent) with the value; null when there is none.
  GFormToTrayAssociation* FindByForm(uint16_t formId) const;
  GFormToTrayAssociation* FindByTray(uint16_t tray) const;
  GFormToTrayAssociation* FindByMediaType(uint16_t mediaTypeId) const;

  uint16_t TrayForForm(uint16_t formId) const;
  uint16_t MediaTypeForForm(uint16_t formId) const;
  uint16_t MediaTypeForTray(uint16_t tray) const;
  uint16_t TrayForMediaType(uint16_t mediaTypeId) const;
  uint16_t FirstNonDefaultTray() const;
  uint16_t FirstNonDefaultMediaType() const;

  bool HasForm(uint16_t formId) const;
  bool IsTrayUsed(uint16_t tray) const;
  bool IsMediaTypeUsed(uint16_t mediaTypeId) const;
  bool HasAssignment(uint16_t tray, uint16_t mediaTypeId) const;
  bool HasTrayForFormName(uint16_t tray, const OLWString& formName) const;
  bool HasNonDefaultAssignments() const;

  // Appends every form id in list order; a full vector grows by 64 entries.
  void ListForms(std::vector<uint16_t>& forms) const;

  uint16_t DefaultMediaType() const { return defaultMediaType_; }
  uint16_t DefaultTray() const { return defaultTray_; }
  GAttributeComposite& Associations() { return associations_; }
  const GAttributeComposite& Associations() const { return associations_; }

 private:
  static constexpr uint32_t kListGrowth = 64;

  template <class Test>
  GFormToTrayAssociation* FirstAssociation(Test test) const;
  int32_t IndexOfForm(uint16_t formId) const;
  friend class PersistablePart<GFormToTrayDatabase, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  const uint16_t defaultMediaType_ = kDefaultMediaType;
  const uint16_t defaultTray_ = kDefaultTray;
  GAttributeComposite associations_;
};

extern template class PersistablePart<GFormToTrayDatabase, GAttribute>;
