#pragma once

#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"

// A composite that does not take a second object equivalent to a child it already
// holds (configurations themselves excepted): the attribute set of every peripheral.
class GConfiguration : public Persistable<GConfiguration, MPersistentComposite> {
 public:
  static constexpr uint16_t kClassId = 759;
  static constexpr uint32_t kVersion = 1;

  GConfiguration() = default;
  explicit GConfiguration(const int32_t& id);
  GConfiguration(const GConfiguration& other) = default;
  GConfiguration& operator=(const GConfiguration& other) = default;

  uint32_t StoredSize() const override;
  // Deletes an object equivalent to one of the children (not looking deeper) unless it
  // is a configuration; an object that is already a child stays as it is.
  void Add(MPersistentObject* object) override;

 private:
  friend class PersistablePart<GConfiguration, MPersistentComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GConfiguration, MPersistentComposite>;
