#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/MAssociationList.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "writers/GDeviceFontDescription.h"

// An ordered list of the printer's resident fonts, with a tag that stamps the list's
// version and two maps from font codes to names (code as a GPersistableULong key, name
// as a string attribute). The output writers search it for a printer font.
class GDeviceFontList : public Persistable<GDeviceFontList, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 856;
  // Version 1 had no tag, version 2 no maps.
  static constexpr uint32_t kVersion = 3;

  using Predicate = int (*)(const GDeviceFontDescription* description, void* userData);

  GDeviceFontList() = default;
  explicit GDeviceFontList(const int32_t& id) : Persistable(id) {}
  // Copies the descriptions; the maps are new lists sharing the associations.
  GDeviceFontList(const GDeviceFontList& other);
  GDeviceFontList& operator=(const GDeviceFontList& other);
  ~GDeviceFontList() override;

  // Callers copy it by its own type, which the template cannot return.
  GDeviceFontList* CreateSameKind() const override { return new GDeviceFontList(); }
  GDeviceFontList* CreateCopy() const override { return new GDeviceFontList(*this); }
  uint32_t StoredSize() const override;
  // Same class and id, equivalent maps and descriptions; the tag takes no part.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // At the first description the predicate accepts, lends it through `found` and answers
  // true; false when it accepts none.
  virtual bool FindFirst(Predicate predicate, void* userData, const GDeviceFontDescription*& found) const;

  static uint32_t StoreVersion() { return kVersion; }

  // A leaf: adding a child object does nothing, as for every leaf.
  using MPersistentObject::Add;
  // Appends a copy of the description.
  void Add(const GDeviceFontDescription& description);
  int32_t Count() const override { return static_cast<int32_t>(descriptions_.size()); }
  // Copies description `index` into `description`; false when there is none.
  bool GetAt(int32_t index, GDeviceFontDescription& description) const;
  // Deletes every description and both maps and sets the tag 0.
  void Clear();

  uint32_t Tag() const { return tag_; }
  void SetTag(uint32_t tag) { tag_ = tag; }

  // The name for the code's low 16 bits in the code-name map; null when the map is
  // absent or lacks the code.
  const char* NameForCode(uint32_t code) const;
  // The name for the whole code in the alternative map.
  const char* NameForAltCode(uint32_t code) const;
  // Delete the present map and adopt the given one (which may be null).
  void SetCodeNames(MAssociationList* names) { codeNames_.reset(names); }
  void SetAltCodeNames(MAssociationList* names) { altCodeNames_.reset(names); }
  const MAssociationList* CodeNames() const { return codeNames_.get(); }
  const MAssociationList* AltCodeNames() const { return altCodeNames_.get(); }

 private:
  using Descriptions = std::vector<std::unique_ptr<GDeviceFontDescription>>;

  friend class PersistablePart<GDeviceFontList, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  Descriptions descriptions_;
  uint32_t tag_ = 0;
  std::unique_ptr<MAssociationList> codeNames_;
  std::unique_ptr<MAssociationList> altCodeNames_;
};

extern template class PersistablePart<GDeviceFontList, MPersistentObject>;
