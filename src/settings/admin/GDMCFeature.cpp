/*
 * Supplies the steps that the single features share: reading a word from the library, recording a
 * change, finding a setting in the tree and entering a lock. The library keeps a current feature,
 * which ReadWord sets before it reads.
 */
#include "settings/admin/GDMCFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

bool HoldsStoredCopies(const MPersistentObject& part) {
  return part.Id() == attr::kDriverData || part.Id() == attr::kExtensionRoot;
}

}  // namespace

bool GDMCFeature::ReadWord(const char16_t* path, GDMCWideBuffer& buffer) {
  if (library_.DMCSetContext(path) == 0) return false;
  // The answer of the read is dropped, so the refill matters: if the library writes nothing, the
  // caller sees spaces and not the word of an earlier read.
  buffer.Refill();
  (void)library_.DMCGet(nullptr, buffer.Data());
  return true;
}

void GDMCFeature::Record(MPersistentObject* changes, const GValueAttribute& attribute, Recording how) {
  if (changes == nullptr) return;
  switch (how) {
    case Recording::kCopy:
      changes->Add(attribute.DeepCopy());
      break;
    case Recording::kNew:
      changes->Add(new GValueAttribute(attribute.Value(), attribute.Id()));
      break;
    case Recording::kNone:
      break;
  }
}

void GDMCFeature::RecordCopy(MPersistentObject* changes, const MPersistentObject& attribute) {
  if (changes != nullptr) changes->Add(attribute.DeepCopy());
}

GValueAttribute* GDMCFeature::SettingIn(MPersistentObject* tree, MPersistentObject* part, int32_t id) {
  if (part != nullptr) {
    // An object with the id but of another type does not end the search; the tree is tried next.
    if (auto* held = dynamic_cast<GValueAttribute*>(part->FindById(id))) return held;
  }
  if (tree == nullptr) return nullptr;
  // The children are walked one by one because a search from the root could enter the parts with
  // stored copies and return one of those.
  for (MPersistentObject* child : GSettingsLookup::Children(*tree)) {
    if (HoldsStoredCopies(*child)) continue;
    // A direct child with the id ends the search even if it is no value attribute, and the answer
    // is then null. A nested match of the wrong type lets the search go on.
    if (child->Id() == id) return dynamic_cast<GValueAttribute*>(child);
    if (auto* found = dynamic_cast<GValueAttribute*>(child->FindById(id))) return found;
  }
  return nullptr;
}

GValueAttribute* GDMCFeature::SettingIn(MPersistentObject* tree, int32_t partId, int32_t id) {
  return SettingIn(tree, tree == nullptr ? nullptr : tree->FindById(partId), id);
}

void GDMCFeature::ImportLock(const char16_t* path, int32_t featureId, MPersistentObject* tree, bool exactlyOne,
                             GDMCWideBuffer& buffer) {
  buffer.Refill();
  const int32_t answer = library_.DMCGetNamedFeatureAttribute(path, u"lock", buffer.Data());
  if (exactlyOne ? answer != 1 : answer == 0) return;
  if (!GDMCLibrary::SameText(buffer.CString(), u"TRUE") && !GDMCLibrary::SameText(buffer.CString(), u"true")) return;
  MPersistentObject* driverData = tree == nullptr ? nullptr : tree->FindById(attr::kDriverData);
  MPersistentObject* locks = driverData == nullptr ? nullptr : driverData->FindById(attr::kLockedFeatures);
  if (locks == nullptr) return;
  // One entry per feature: repeated imports must not grow the list without limit.
  if (GSettingsLookup::ListHolds(locks, static_cast<int16_t>(featureId))) return;
  // The feature id is the entry's value, and 0 is the entry's own id. The value has 16 bits, so a
  // feature id must fit into them.
  locks->Add(new GValueAttribute(static_cast<int16_t>(featureId), 0));
}
