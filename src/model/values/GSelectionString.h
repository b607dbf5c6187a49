/*
 * Couples a narrow text with a 16-bit value in one persistent object that is identified by its id.
 * The class handles only its own fields, in two private templates, and leaves the rest to its
 * persistable base.
 */
#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"

// A 16-bit selection value with its narrow text.
class GSelectionString : public Persistable<GSelectionString, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 1008;
  static constexpr uint32_t kVersion = 1;

  GSelectionString() = default;
  // A null text gives the empty string.
  GSelectionString(const char* text, int16_t value, const int32_t& id)
      : Persistable(id), value_(value), text_(text) {}
  GSelectionString(const GSelectionString& other) = default;
  GSelectionString& operator=(const GSelectionString& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const OLCString& Text() const { return text_; }
  int16_t Value() const { return value_; }

 private:
  // The own-part templates are private, so the base part needs friendship to call them.
  friend class PersistablePart<GSelectionString, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int16_t value_ = 0;
  OLCString text_;
};

// Stops including files from instantiating the part themselves, since they do not see the template
// bodies.
extern template class PersistablePart<GSelectionString, MPersistentObject>;
