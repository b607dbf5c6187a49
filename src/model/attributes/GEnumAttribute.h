#pragma once

#include <cstdint>

#include "model/attributes/GAttributeComposite.h"
#include "model/core/Persistable.h"

// An attribute whose value is one of its children, the options, all of one class. It
// keeps the selected option (borrowed from the options), which is null only while there
// are no options or none was ever added.
class GEnumAttribute : public Persistable<GEnumAttribute, GAttributeComposite> {
 public:
  static constexpr uint16_t kClassId = 764;
  static constexpr uint32_t kVersion = 1;

  GEnumAttribute() = default;
  explicit GEnumAttribute(const int32_t& id) : Persistable(id) {}
  // Shares the options and selects the source's selected option.
  GEnumAttribute(const GEnumAttribute& other);

  // Callers copy it by its own type, which the template cannot return.
  GEnumAttribute* CreateSameKind() const override { return new GEnumAttribute(); }
  GEnumAttribute* CreateCopy() const override { return new GEnumAttribute(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Fixed, also for classes built on this one.
  uint16_t KindId() const override;

  // Adds an option of the option class (the first option sets it) that is equivalent to
  // none present; anything else is deleted. The first option becomes the selection.
  // An object that is already an option is left as it is.
  void Add(MPersistentObject* object) override;
  // When the selected option leaves, the first remaining option is selected.
  MPersistentObject* Remove(const MPersistentObject* object) override;
  MPersistentObject* RemoveById(const int32_t& id) override;
  MPersistentObject* RemoveByClassId(const uint16_t& classId) override;
  void RemoveAll() override;
  // Does nothing: an enumeration changes only by selection.
  void AssignFrom(const GAttribute* other) override;
  // Calls the peripheral's enumeration setter and clears its own changed flag.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Selects the option equivalent to the object; null, keeping the selection, when there
  // is none.
  MPersistentObject* Select(const MPersistentObject* object);
  // Move the selection one option on or back; at either end, or without a selection
  // among the options, it stays.
  void SelectNext();
  void SelectPrevious();
  MPersistentObject* Selected() const { return selected_; }
  uint16_t OptionClassId() const { return optionClassId_; }

 private:
  int32_t IndexOfSelected() const;
  void SelectFirstWhenUnselected();
  friend class PersistablePart<GEnumAttribute, GAttributeComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  MPersistentObject* selected_ = nullptr;
  uint16_t optionClassId_ = 0;
};

extern template class PersistablePart<GEnumAttribute, GAttributeComposite>;
