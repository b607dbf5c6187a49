/*
 * Keeps two per-user values of a printer through GOSFactory, both under the path from GetKey.
 * Without a factory Get answers 0 and writes are dropped. NextUniqueId only computes;
 * TakeNextUniqueId adds the reading and storing around it.
 */
#include "winnt40/GLocalJobStorage.h"

#include <string>

#include "driver/GOSFactory.h"
#include "driver/LocalJobStorageKey.h"

namespace {

// The leading decimal digits of the text; 0 when it starts with none. Bounded, so that
// a long run of digits from the registry cannot overflow.
uint32_t LeadingNumber(const OLWString& text) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.CharAt(i);
    if (c < u'0' || c > u'9') break;
    // The modulus 999000 is a multiple of 999, so the remainder NextUniqueId takes is unchanged,
    // and the largest intermediate value, 9989999, fits in 32 bits.
    value = (value * 10 + static_cast<uint32_t>(c - u'0')) % (GLocalJobStorage::kUniqueIdCycle * 1000);
  }
  return value;
}

}  // namespace

OLWString GLocalJobStorage::GetKey(GDriver& driver) { return driver::LocalJobStorageKey(driver); }

uint32_t GLocalJobStorage::Get(GDriver& driver) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory == nullptr ? 0 : factory->GetUserDword(GetKey(driver), OLWString(driver::kLocalJobStorageValue), 0);
}

void GLocalJobStorage::Set(GDriver& driver, uint32_t value) {
  if (GOSFactory* factory = GOSFactory::Instance()) {
    (void)factory->SetUserValue(GetKey(driver), OLWString(driver::kLocalJobStorageValue), value);
  }
}

OLWString GLocalJobStorage::NextUniqueId(const OLWString& stored) {
  // The result runs from 1 to 999: "998" gives 999, "999" wraps to 1, and an empty text gives 1.
  const std::string next = std::to_string(LeadingNumber(stored) % kUniqueIdCycle + 1);
  return OLWString(next.c_str(), OLWString::ascii);
}

OLWString GLocalJobStorage::TakeNextUniqueId(GDriver& driver) {
  const OLWString next = NextUniqueId(driver::StoredJobStorageUniqueId(driver));
  if (GOSFactory* factory = GOSFactory::Instance()) {
    (void)factory->SetUserString(GetKey(driver), OLWString(driver::kJobStorageUniqueIdValue), next);
  }
  // Answered even when it could not be stored.
  return next;
}
