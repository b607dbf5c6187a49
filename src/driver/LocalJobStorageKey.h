#pragma once

#include "ol/strings/OLWString.h"

class GDriver;

// Where the user's registry keeps what it knows of a printer's stored jobs:
// "Software\Corvanne\<the printer's UUID>\LocalJobStorageData", read by the
// document events of the user interface and by the job driver alike.
namespace driver {

// Whether the job identification notice is no longer wanted.
inline constexpr const char16_t* kLocalJobStorageValue = u"LocalJobStorage";
// The running number of unique job names, as decimal text.
inline constexpr const char16_t* kJobStorageUniqueIdValue = u"JobStorageUniqueID";
inline constexpr const char16_t* kFirstJobStorageUniqueId = u"1";

// The per-user key path; the UUID part is empty when the printer has none.
[[nodiscard]] OLWString LocalJobStorageKey(GDriver& driver);
// The stored running number; "1" when there is none or no services factory.
[[nodiscard]] OLWString StoredJobStorageUniqueId(GDriver& driver);

}  // namespace driver
