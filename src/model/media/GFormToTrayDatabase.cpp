/*
 * Keeps a list of form, tray and paper type associations and answers questions about it by
 * scanning from the front, so the first match wins. Lookups that find nothing return the default
 * form, tray or paper type. The list can be kept by form, through Assign, ResetForm and
 * RemoveForm, or by tray, through AssignToTray and RemoveTrayAssignment; each way replaces only
 * the first entry with its own key. Entries are not edited in place: a change puts a new
 * association into the list. A restore checks the whole list before it replaces the present one.
 */
#include "model/media/GFormToTrayDatabase.h"

#include <set>
#include <utility>

#include "model/core/ChildWalk.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/TextConversion.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GFormToTrayDatabase>, GFormToTrayDatabase::kClassId,
                                       "GFormToTrayDatabase");

// Null for a child of another class, which the scans below skip.
const GFormToTrayAssociation* AsAssociation(const MPersistentObject* object) {
  return dynamic_cast<const GFormToTrayAssociation*>(object);
}

// Stored associations are taken only when every child is one and no form sits twice in
// one tray. (Kept by form, a tray may hold several forms; kept by tray, a form may sit in
// several trays.)
bool IsAssociationList(const MCountedPtrVector& children) {
  std::set<std::pair<uint16_t, uint16_t>> placed;
  for (int32_t i = 0; i < children.Count(); ++i) {
    const GFormToTrayAssociation* association = AsAssociation(children.At(i)->Target());
    // The insert reports false for a pair already in the set. Form 1 in trays 2 and 3 passes; form
    // 1 twice in tray 2 fails, even with different paper types. An empty list passes.
    if (association == nullptr || !placed.insert({association->FormId(), association->TrayId()}).second) return false;
  }
  return true;
}

}  // namespace

GFormToTrayDatabase::GFormToTrayDatabase(const int32_t& id) : Persistable(id) {}

GFormToTrayDatabase::GFormToTrayDatabase(const GFormToTrayDatabase& other)
    : Persistable(other), associations_(other.associations_) {}

GFormToTrayDatabase::~GFormToTrayDatabase() = default;

uint32_t GFormToTrayDatabase::StoredSize() const {
  return GAttribute::StoredSize() + model::kWordBytes + associations_.StoredSize();
}

// The composite's own part follows the version without a class tag of its own.
template <class Medium>
void GFormToTrayDatabase::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteContents(medium, associations_);
}

// The stored composite is read into one of its own and takes the place of the present
// list only when it arrived whole and holds nothing but associations, one per form.
template <class Medium>
void GFormToTrayDatabase::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  GAttributeComposite restored;
  model::ReadContents(medium, restored);
  // ReadContents returns no result, so the medium has to be asked whether the read failed.
  if (model::RestoreHasFailed(medium)) return;
  if (!IsAssociationList(restored.Children())) {
    model::FailRestore(medium);
    return;
  }
  // The composite's id, serial number and changed flag are stored with it, so they are carried
  // over along with the children.
  associations_.SetId(restored.Id());
  associations_.SetSerialNumber(restored.SerialNumber());
  associations_.SetChanged(restored.Changed());
  // Swapping hands over the children without copying them; the former ones end up in the local
  // composite and are released with it on return.
  associations_.Children().Swap(restored.Children());
}

bool GFormToTrayDatabase::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* database = dynamic_cast<const GFormToTrayDatabase*>(other);
  // Only the children are compared; the composite's own id, serial number and changed flag play no
  // part.
  return database != nullptr && model::ChildrenEquivalent(associations_.Children(), database->associations_.Children());
}

uint16_t GFormToTrayDatabase::ApplyTo(GPeripheral*) { return 1; }

template <class Test>
GFormToTrayAssociation* GFormToTrayDatabase::FirstAssociation(Test test) const {
  const MCountedPtrVector& children = associations_.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    auto* association = dynamic_cast<GFormToTrayAssociation*>(children.At(i)->Target());
    if (association != nullptr && test(*association)) return association;
  }
  return nullptr;
}

// Gives a position rather than the association, because replacing or removing an entry needs its
// place in the list; -1 when the form is not listed.
int32_t GFormToTrayDatabase::IndexOfForm(uint16_t formId) const {
  const MCountedPtrVector& children = associations_.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    const GFormToTrayAssociation* association = AsAssociation(children.At(i)->Target());
    if (association != nullptr && association->FormId() == formId) return i;
  }
  return -1;
}

void GFormToTrayDatabase::Assign(uint16_t formId, uint16_t tray, uint16_t mediaTypeId) {
  Assign(formId, tray, mediaTypeId, OLCString());
}

void GFormToTrayDatabase::Assign(uint16_t formId, uint16_t tray, uint16_t mediaTypeId, const OLCString& formName) {
  OLWString wideName;
  NarrowToWide(formName, wideName);
  // Removing the old entry first keeps the form from being listed twice. The new entry goes to the
  // end: with forms 1, 2, 3, assigning form 1 again gives 2, 3, 1, which can change which entry a
  // search by tray or paper type finds first.
  RemoveForm(formId);
  associations_.Children().Append(GCountedPtr(new GFormToTrayAssociation(formId, tray, mediaTypeId, wideName)));
}

void GFormToTrayDatabase::ResetForm(uint16_t formId) {
  const int32_t index = IndexOfForm(formId);
  if (index < 0) return;
  GCountedPtr* slot = associations_.Children().At(index);
  // The name is copied, not referenced, because the Reset below may destroy the association that
  // holds it.
  const OLWString name = AsAssociation(slot->Target())->FormName();
  // Replaces the entry in its slot, so unlike Assign it keeps the form's place in the list.
  slot->Reset(new GFormToTrayAssociation(formId, defaultTray_, defaultMediaType_, name));
}

void GFormToTrayDatabase::RemoveForm(uint16_t formId) {
  const int32_t index = IndexOfForm(formId);
  if (index >= 0) associations_.Children().RemoveAt(index);
}

void GFormToTrayDatabase::Clear() { associations_.RemoveAll(); }

void GFormToTrayDatabase::AssignToTray(uint16_t tray, uint16_t formId, uint16_t mediaTypeId) {
  // Clears the tray, not the form, so a form may end up in several trays. With form 5 in tray 1,
  // assigning it to tray 2 keeps both entries, and TrayForForm still answers 1, the earlier one.
  RemoveTrayAssignment(tray);
  associations_.Children().Append(GCountedPtr(new GFormToTrayAssociation(formId, tray, mediaTypeId)));
}

void GFormToTrayDatabase::RemoveTrayAssignment(uint16_t tray) {
  MCountedPtrVector& children = associations_.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    const GFormToTrayAssociation* association = AsAssociation(children.At(i)->Target());
    if (association != nullptr && association->TrayId() == tray) {
      children.RemoveAt(i);
      // Stops after one removal: the positions have shifted, and the association pointer may no
      // longer be valid.
      return;
    }
  }
}

uint16_t GFormToTrayDatabase::FormAssignedToTray(uint16_t tray) const {
  const GFormToTrayAssociation* association = FindByTray(tray);
  // The default form is the answer both for a tray with no entry and for one assigned that form;
  // IsTrayUsed tells the two apart.
  return association == nullptr ? kDefaultForm : association->FormId();
}

// Adds to whatever the vector already holds, and names a tray once per entry, so a tray holding
// two forms appears twice.
void GFormToTrayDatabase::ListAssignedTrays(std::vector<uint16_t>& trays) const {
  const MCountedPtrVector& children = associations_.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    const GFormToTrayAssociation* association = AsAssociation(children.At(i)->Target());
    if (association != nullptr) trays.push_back(association->TrayId());
  }
}

uint16_t GFormToTrayDatabase::FirstNonDefaultForm() const {
  const GFormToTrayAssociation* association =
      FirstAssociation([&](const GFormToTrayAssociation& a) { return a.FormId() != kDefaultForm; });
  return association == nullptr ? kDefaultForm : association->FormId();
}

bool GFormToTrayDatabase::HasFormWithMediaType(uint16_t formId, uint16_t mediaTypeId) const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) {
           return a.FormId() == formId && a.MediaTypeId() == mediaTypeId;
         }) != nullptr;
}

// An entry with the default form and the default paper type does not count, whatever its tray.
// HasNonDefaultAssignments looks at the tray and paper type instead and ignores the form.
bool GFormToTrayDatabase::HasTrayAssignments() const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) {
           return a.FormId() != kDefaultForm || a.MediaTypeId() != defaultMediaType_;
         }) != nullptr;
}

GFormToTrayAssociation* GFormToTrayDatabase::FindByForm(uint16_t formId) const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) { return a.FormId() == formId; });
}

GFormToTrayAssociation* GFormToTrayDatabase::FindByTray(uint16_t tray) const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) { return a.TrayId() == tray; });
}

GFormToTrayAssociation* GFormToTrayDatabase::FindByMediaType(uint16_t mediaTypeId) const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) { return a.MediaTypeId() == mediaTypeId; });
}

uint16_t GFormToTrayDatabase::TrayForForm(uint16_t formId) const {
  const GFormToTrayAssociation* association = FindByForm(formId);
  return association == nullptr ? defaultTray_ : association->TrayId();
}

uint16_t GFormToTrayDatabase::MediaTypeForForm(uint16_t formId) const {
  const GFormToTrayAssociation* association = FindByForm(formId);
  return association == nullptr ? defaultMediaType_ : association->MediaTypeId();
}

uint16_t GFormToTrayDatabase::MediaTypeForTray(uint16_t tray) const {
  const GFormToTrayAssociation* association = FindByTray(tray);
  return association == nullptr ? defaultMediaType_ : association->MediaTypeId();
}

// Several trays may hold the same paper type; the one listed first is returned.
uint16_t GFormToTrayDatabase::TrayForMediaType(uint16_t mediaTypeId) const {
  const GFormToTrayAssociation* association = FindByMediaType(mediaTypeId);
  return association == nullptr ? defaultTray_ : association->TrayId();
}

// The first in list order, not the lowest number. The default tray as the answer means that no
// entry uses another one.
uint16_t GFormToTrayDatabase::FirstNonDefaultTray() const {
  const GFormToTrayAssociation* association =
      FirstAssociation([&](const GFormToTrayAssociation& a) { return a.TrayId() != defaultTray_; });
  return association == nullptr ? defaultTray_ : association->TrayId();
}

uint16_t GFormToTrayDatabase::FirstNonDefaultMediaType() const {
  const GFormToTrayAssociation* association =
      FirstAssociation([&](const GFormToTrayAssociation& a) { return a.MediaTypeId() != defaultMediaType_; });
  return association == nullptr ? defaultMediaType_ : association->MediaTypeId();
}

bool GFormToTrayDatabase::HasForm(uint16_t formId) const { return FindByForm(formId) != nullptr; }

bool GFormToTrayDatabase::IsTrayUsed(uint16_t tray) const { return FindByTray(tray) != nullptr; }

bool GFormToTrayDatabase::IsMediaTypeUsed(uint16_t mediaTypeId) const {
  return FindByMediaType(mediaTypeId) != nullptr;
}

// Both values must be in the same entry. With tray 1 holding type 5 and tray 2 holding type 6,
// asking for tray 1 with type 6 gives false, although IsTrayUsed and IsMediaTypeUsed would each
// give true.
bool GFormToTrayDatabase::HasAssignment(uint16_t tray, uint16_t mediaTypeId) const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) {
           return a.TrayId() == tray && a.MediaTypeId() == mediaTypeId;
         }) != nullptr;
}

bool GFormToTrayDatabase::HasTrayForFormName(uint16_t tray, const OLWString& formName) const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) {
           return a.TrayId() == tray && a.FormName() == formName;
         }) != nullptr;
}

bool GFormToTrayDatabase::HasNonDefaultAssignments() const {
  return FirstAssociation([&](const GFormToTrayAssociation& a) {
           return a.TrayId() != defaultTray_ || a.MediaTypeId() != defaultMediaType_;
         }) != nullptr;
}

void GFormToTrayDatabase::ListForms(std::vector<uint16_t>& forms) const {
  const MCountedPtrVector& children = associations_.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    const GFormToTrayAssociation* association = AsAssociation(children.At(i)->Target());
    if (association == nullptr) continue;
    // A full vector is enlarged by kListGrowth entries at a time instead of by the library's own
    // growth rule. Forms are added after any already there, and a form in several trays is
    // repeated.
    if (forms.size() == forms.capacity()) forms.reserve(forms.capacity() + kListGrowth);
    forms.push_back(association->FormId());
  }
}

template class PersistablePart<GFormToTrayDatabase, GAttribute>;
