/*
 * Owns a list of font descriptions, a tag and two optional maps from codes to names, and stores
 * them as one versioned record. Descriptions are copied in by Add and out by GetAt, while
 * FindFirst lends a pointer into the list. Copying and restoring both build the new contents aside
 * and move them in at the end. StoredSize, SaveOwnPart and RestoreOwnPart describe the same layout
 * and have to change together, with a new version when a part is added.
 */
#include "model/attributes/GDeviceFontList.h"

#include "model/attributes/GStringAttribute.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GPersistableULong.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDeviceFontList>, GDeviceFontList::kClassId,
                                       "GDeviceFontList");

// Version, description count, tag.
constexpr uint32_t kOwnPartBytes = 12;
constexpr uint32_t kFirstTaggedVersion = 2;
constexpr uint32_t kFirstMappedVersion = 3;
constexpr uint32_t kLowCodeMask = 0xFFFF;

std::unique_ptr<MAssociationList> CopyOf(const std::unique_ptr<MAssociationList>& names) {
  return names == nullptr ? nullptr : std::make_unique<MAssociationList>(*names);
}

// The temporary key serves the lookup only. A value that is not a string attribute counts as
// missing. The returned text belongs to the attribute, so it must not be kept beyond the map's
// contents.
const char* NameIn(const MAssociationList* names, uint32_t code) {
  if (names == nullptr) return nullptr;
  GPersistableULong key(code);
  auto* name = dynamic_cast<const GStringAttribute*>(const_cast<MAssociationList*>(names)->ValueOf(&key));
  return name == nullptr ? nullptr : name->Value().Data();
}

bool EquivalentOrBothAbsent(const MAssociationList* a, const MAssociationList* b) {
  // With one side absent the pointers differ and the answer is false; with both absent they are
  // equal.
  if (a == nullptr || b == nullptr) return a == b;
  return a == b || a->IsEquivalentTo(b);
}

}  // namespace

GDeviceFontList::GDeviceFontList(const GDeviceFontList& other)
    : Persistable(other),
      tag_(other.tag_),
      codeNames_(CopyOf(other.codeNames_)),
      altCodeNames_(CopyOf(other.altCodeNames_)) {
  for (const auto& description : other.descriptions_) Add(*description);
}

// The full copy is made before any member changes, so an allocation failure while copying the
// descriptions or maps leaves this list as it was. The moves then hand the copy's contents over.
GDeviceFontList& GDeviceFontList::operator=(const GDeviceFontList& other) {
  if (this == &other) return *this;
  GDeviceFontList copy(other);
  MPersistentObject::operator=(other);
  descriptions_ = std::move(copy.descriptions_);
  tag_ = other.tag_;
  codeNames_ = std::move(copy.codeNames_);
  altCodeNames_ = std::move(copy.altCodeNames_);
  return *this;
}

GDeviceFontList::~GDeviceFontList() = default;

// The maps are measured even when null, because SaveOwnPart writes a reference for them in that
// case too.
uint32_t GDeviceFontList::StoredSize() const {
  OLSaveTableScope table;
  uint32_t size = MPersistentObject::StoredSize() + kOwnPartBytes;
  for (const auto& description : descriptions_) size += model::ReferenceSize(description.get());
  return size + model::ReferenceSize(codeNames_.get()) + model::ReferenceSize(altCodeNames_.get());
}

template <class Medium>
void GDeviceFontList::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, static_cast<uint32_t>(descriptions_.size()));
  for (const auto& description : descriptions_) model::WriteObject(medium, description.get());
  model::WriteField(medium, tag_);
  model::WriteObject(medium, codeNames_.get());
  model::WriteObject(medium, altCodeNames_.get());
}

// Version 0 carries nothing. Every description is a whole object of its own, read one by
// one, so a stored count is believed only as far as descriptions follow it. The list
// changes only when every stored part arrived.
template <class Medium>
void GDeviceFontList::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  uint32_t count = 0;
  if (!model::ReadVersionWord(medium, version) || version == 0 || !model::ReadField(medium, count)) return;
  Descriptions descriptions;
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<GDeviceFontDescription> description;
    if (!model::RestoreOptionalOwnedObject(medium, description)) return;
    // A missing description fails the restore, since copying, searching and comparing dereference
    // each entry without a test.
    if (description == nullptr) {
      model::FailRestore(medium);
      return;
    }
    descriptions.push_back(std::move(description));
  }
  uint32_t tag = 0;
  // A version 1 record ends after the descriptions, so the tag keeps the 0 set above and replaces
  // the present tag with it.
  if (version >= kFirstTaggedVersion && !model::ReadField(medium, tag)) return;
  std::unique_ptr<MAssociationList> codeNames;
  std::unique_ptr<MAssociationList> altCodeNames;
  // For versions 1 and 2 both maps stay null, and the assignments below then delete those the list
  // had.
  if (version >= kFirstMappedVersion &&
      !(model::RestoreOptionalOwnedObject(medium, codeNames) && model::RestoreOptionalOwnedObject(medium, altCodeNames))) {
    return;
  }
  descriptions_ = std::move(descriptions);
  tag_ = tag;
  codeNames_ = std::move(codeNames);
  altCodeNames_ = std::move(altCodeNames);
}

// Order counts: descriptions are compared position by position. The sizes are checked first, which
// keeps the index valid in the other list.
bool GDeviceFontList::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* list = dynamic_cast<const GDeviceFontList*>(other);
  if (list == nullptr || !EquivalentOrBothAbsent(codeNames_.get(), list->codeNames_.get()) ||
      !EquivalentOrBothAbsent(altCodeNames_.get(), list->altCodeNames_.get()) ||
      list->descriptions_.size() != descriptions_.size()) {
    return false;
  }
  for (size_t i = 0; i < descriptions_.size(); ++i) {
    if (!descriptions_[i]->IsEquivalentTo(list->descriptions_[i].get())) return false;
  }
  return true;
}

// When nothing is accepted, `found` is left untouched, so callers must go by the answer. A lent
// pointer stays valid across Add, as each description is a heap object of its own, but not across
// Clear, assignment or a restore.
bool GDeviceFontList::FindFirst(Predicate predicate, void* userData, const GDeviceFontDescription*& found) const {
  for (const auto& description : descriptions_) {
    if (predicate(description.get(), userData) != 0) {
      found = description.get();
      return true;
    }
  }
  return false;
}

void GDeviceFontList::Add(const GDeviceFontDescription& description) {
  descriptions_.push_back(std::make_unique<GDeviceFontDescription>(description));
}

bool GDeviceFontList::GetAt(int32_t index, GDeviceFontDescription& description) const {
  // The negative test must precede the cast, which would turn -1 into a huge index. With three
  // descriptions, 0 to 2 are accepted.
  if (index < 0 || static_cast<size_t>(index) >= descriptions_.size()) return false;
  description = *descriptions_[static_cast<size_t>(index)];
  return true;
}

void GDeviceFontList::Clear() {
  descriptions_.clear();
  tag_ = 0;
  codeNames_.reset();
  altCodeNames_.reset();
}

// Code 0x00020041 is looked up as 0x0041 here, while NameForAltCode looks up the full 0x00020041.
const char* GDeviceFontList::NameForCode(uint32_t code) const { return NameIn(codeNames_.get(), code & kLowCodeMask); }

const char* GDeviceFontList::NameForAltCode(uint32_t code) const { return NameIn(altCodeNames_.get(), code); }

template class PersistablePart<GDeviceFontList, MPersistentObject>;
