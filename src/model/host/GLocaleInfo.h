/*
 * Declares a persistent record of regional settings, held as one array of numbers and one of
 * texts. Two enumerations index these arrays, and the named setters are thin wrappers that pass a
 * fixed index to Set. Storing and comparing treat both arrays as a single group of fields.
 */
#pragma once

#include <array>
#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"

// A snapshot of the user's regional settings: the eleven numbers and twelve texts kept
// under "Control Panel\International", each named after its registry value. The
// defaults are those of United States English.
class GLocaleInfo : public Persistable<GLocaleInfo, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 3;
  // Restoring ignores data that carries another version, so a change to the stored layout needs a
  // new number here.
  static constexpr uint32_t kVersion = 1;

  // The numbers, in their stored order.
  enum Number : uint32_t {
    // A value serves as array index, as row in the table of names and defaults, and as position in
    // the stored data. Inserting or moving one therefore changes the stored format and requires
    // the same change in the table.
    kICountry, kICurrDigits, kICurrency, kIDate, kIDigits, kILZero, kIMeasure, kINegCurr, kITime, kITLZero,
    // Must stay last: it equals the number of entries before it, 11, and sizes the array.
    kLocale, kNumberCount
  };
  // The texts, in their stored order.
  enum Text : uint32_t {
    kS1159, kS2359, kSCountry, kSCurrency, kSDate, kSDecimal, kSLanguage, kSList, kSLongDate, kSShortDate,
    kSThousand, kSTime, kTextCount
  };

  // The registry value names of the numbers and of the texts.
  static const char* NumberName(Number number);
  static const char* TextName(Text text);

  // Gives id 0 and the default settings.
  GLocaleInfo();
  explicit GLocaleInfo(const int32_t& id);
  GLocaleInfo(const GLocaleInfo& other) = default;
  GLocaleInfo& operator=(const GLocaleInfo& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // The index is not checked, so callers must pass a real setting and not kNumberCount; the same
  // holds for the texts and for Set.
  int32_t Get(Number number) const { return fields_.numbers[number]; }
  // The reference points into this object, so a later Set of the same text shows through it.
  const OLCString& Get(Text text) const { return fields_.texts[text]; }
  void Set(Number number, int32_t value) { fields_.numbers[number] = value; }
  // A null text gives the empty string.
  void Set(Text text, const char* value) { fields_.texts[text] = OLCString(value); }

  void SetICountry(int32_t value) { Set(kICountry, value); }
  void SetICurrDigits(int32_t value) { Set(kICurrDigits, value); }
  void SetICurrency(int32_t value) { Set(kICurrency, value); }
  void SetIDate(int32_t value) { Set(kIDate, value); }
  void SetIDigits(int32_t value) { Set(kIDigits, value); }
  void SetILZero(int32_t value) { Set(kILZero, value); }
  void SetIMeasure(int32_t value) { Set(kIMeasure, value); }
  void SetINegCurr(int32_t value) { Set(kINegCurr, value); }
  void SetITime(int32_t value) { Set(kITime, value); }
  void SetITLZero(int32_t value) { Set(kITLZero, value); }
  void SetLocale(int32_t value) { Set(kLocale, value); }
  void SetS1159(const char* value) { Set(kS1159, value); }
  void SetS2359(const char* value) { Set(kS2359, value); }
  void SetSCountry(const char* value) { Set(kSCountry, value); }
  void SetSCurrency(const char* value) { Set(kSCurrency, value); }
  void SetSDate(const char* value) { Set(kSDate, value); }
  void SetSDecimal(const char* value) { Set(kSDecimal, value); }
  void SetSLanguage(const char* value) { Set(kSLanguage, value); }
  void SetSList(const char* value) { Set(kSList, value); }
  void SetSLongDate(const char* value) { Set(kSLongDate, value); }
  void SetSShortDate(const char* value) { Set(kSShortDate, value); }
  void SetSThousand(const char* value) { Set(kSThousand, value); }
  void SetSTime(const char* value) { Set(kSTime, value); }

 private:
  // Grouped in one structure so that restoring can replace, and comparing can test, all settings
  // in a single step.
  struct Fields {
    std::array<int32_t, kNumberCount> numbers{};
    std::array<OLCString, kTextCount> texts;

    // Compares element by element, so one differing number or text makes the records unequal.
    bool operator==(const Fields&) const = default;
  };

  // Lets the persistence template call the private save and restore methods.
  friend class PersistablePart<GLocaleInfo, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  Fields fields_;
};

// The instantiation sits in the source file, next to the bodies of the save and restore templates
// it needs.
extern template class PersistablePart<GLocaleInfo, MPersistentObject>;
