/*
 * Fills, stores and compares a set of regional settings with the help of two constant tables. Each
 * table row pairs a registry name with a default and is found by the enumeration value of its
 * setting, so tables, enumerations and field arrays must keep the same order. Construction copies
 * the defaults into the fields, and saving and restoring walk the arrays from front to back.
 * Nothing here reads the registry itself.
 */
#include "model/host/GLocaleInfo.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GLocaleInfo>, GLocaleInfo::kClassId,
                                       "GLocaleInfo");

struct NumberEntry {
  const char* name;
  int32_t defaultValue;
};

struct TextEntry {
  const char* name;
  const char* defaultValue;
};

// The locale identifier's registry text, hexadecimal digits, read as a decimal number:
// United States English "00000409" gives 409.
constexpr NumberEntry kNumbers[GLocaleInfo::kNumberCount] = {
    {"iCountry", 1}, {"iCurrDigits", 2}, {"iCurrency", 0}, {"iDate", 0},  {"iDigits", 2}, {"iLZero", 1},
    {"iMeasure", 1}, {"iNegCurr", 1},    {"iTime", 0},     {"iTLZero", 0}, {"Locale", 409},
};

// Rows follow the Text enumeration: kSDate is 4, and row 4 is "sDate". A row out of place would
// give a setting the wrong name and default.
constexpr TextEntry kTexts[GLocaleInfo::kTextCount] = {
    {"s1159", "AM"},      {"s2359", "PM"},     {"sCountry", "United States"}, {"sCurrency", "$"},
    {"sDate", "/"},       {"sDecimal", "."},   {"sLanguage", "ENU"},          {"sList", ","},
    {"sLongDate", "dddd, MMMM dd, yyyy"},      {"sShortDate", "M/d/yy"},      {"sThousand", ","},
    {"sTime", ":"},
};

// Version and the eleven numbers.
constexpr uint32_t kOwnPartBytes = 4 + 4 * GLocaleInfo::kNumberCount;

}  // namespace

// The count or a larger value gives an empty name instead of reading past the table.
const char* GLocaleInfo::NumberName(Number number) { return number < kNumberCount ? kNumbers[number].name : ""; }

const char* GLocaleInfo::TextName(Text text) { return text < kTextCount ? kTexts[text].name : ""; }

GLocaleInfo::GLocaleInfo() : GLocaleInfo(0) {}

// The default constructor also ends up here, with id 0, so every new object starts with the full
// set of defaults.
GLocaleInfo::GLocaleInfo(const int32_t& id) : Persistable(id) {
  for (uint32_t i = 0; i < kNumberCount; ++i) fields_.numbers[i] = kNumbers[i].defaultValue;
  for (uint32_t i = 0; i < kTextCount; ++i) fields_.texts[i] = OLCString(kTexts[i].defaultValue);
}

uint32_t GLocaleInfo::StoredSize() const {
  uint32_t size = MPersistentObject::StoredSize() + kOwnPartBytes;
  // The texts vary in length, so the size has to be worked out anew after a text changes.
  for (const OLCString& text : fields_.texts) size += model::TextStoredSize(text);
  return size;
}

template <class Medium>
void GLocaleInfo::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // Numbers travel as unsigned words; the cast back on restoring brings negative values through,
  // so -1 is stored as 0xFFFFFFFF and returns as -1.
  for (int32_t number : fields_.numbers) model::WriteField(medium, static_cast<uint32_t>(number));
  for (const OLCString& text : fields_.texts) model::WriteField(medium, text);
}

// The object keeps its values unless every number and text arrived.
template <class Medium>
void GLocaleInfo::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version) || version != kVersion) return;
  // Filled on the side and assigned in one go at the end, which is what allows the early returns
  // below.
  Fields fields;
  for (int32_t& number : fields.numbers) {
    uint32_t value = 0;
    if (!model::ReadField(medium, value)) return;
    number = static_cast<int32_t>(value);
  }
  for (OLCString& text : fields.texts) {
    if (!model::ReadField(medium, text)) return;
  }
  fields_ = fields;
}

bool GLocaleInfo::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* info = dynamic_cast<const GLocaleInfo*>(other);
  return info != nullptr && info->fields_ == fields_;
}

template class PersistablePart<GLocaleInfo, MPersistentObject>;
