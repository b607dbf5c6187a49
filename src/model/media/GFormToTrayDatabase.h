#pragma once

#include <cstdint>
#include <vector>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/Persistable.h"
#include "model/media/GFormToTrayAssociation.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// Which tray each paper form is taken from and which paper type it has, in the order the
// associations were made. It is read two ways over the one list: by form (Assign keeps
// at most one association per form) and by tray (AssignToTray keeps at most one per
// tray, and a form may then sit in several trays). A form or tray without one gets the
// defaults: no particular form or tray and the paper type "Unspecified". The database is
// a leaf of the model's trees; its associations are reached only through its own
// operations.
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
  static constexpr uint16_t kDefaultForm = 0;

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

  // By tray: replaces the tray's association by a new one at the end of the list.
  void AssignToTray(uint16_t tray, uint16_t formId, uint16_t mediaTypeId);
  void RemoveTrayAssignment(uint16_t tray);
  // The tray's form, or the default form.
  uint16_t FormAssignedToTray(uint16_t tray) const;
  // Appends every association's tray in list order.
  void ListAssignedTrays(std::vector<uint16_t>& trays) const;
  // The form of the first association whose form is not the default, else the default.
  uint16_t FirstNonDefaultForm() const;
  // True when one association holds both this form and this paper type.
  bool HasFormWithMediaType(uint16_t formId, uint16_t mediaTypeId) const;
  // True when some association's form or paper type differs from the defaults: a tray
  // has really been given something.
  bool HasTrayAssignments() const;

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
