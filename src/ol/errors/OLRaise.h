#pragma once
// Raising a library error at a call site: format the record's text, build the error
// object, hand it to the matching throw function. Returns when the handler returns.

#include <cstdint>

#include "ol/errors/OLBadStreamError.h"
#include "ol/errors/OLErrorHandler.h"
#include "ol/errors/OLFileIOError.h"
#include "ol/errors/OLIndexError.h"
#include "ol/errors/OLMessageEntry.h"
#include "ol/errors/OLMessageText.h"

namespace ol {

inline void ThrowMatching(const OLError& error) { OLThrowError(error); }
inline void ThrowMatching(const OLDataError& error) { OLThrowDataError(error); }
inline void ThrowMatching(const OLLogicError& error) { OLThrowLogicError(error); }
inline void ThrowMatching(const OLIndexError& error) { OLThrowIndexError(error); }

// Raises an error of a class built from its text alone (OLError, OLDataError,
// OLLogicError, OLIndexError).
template <class Error, class... Arguments>
void Raise(const OLMessageEntry& entry, Arguments... arguments) {
  OLMessageText text(entry, arguments...);
  Error error(text);
  ThrowMatching(error);
}

// The failed bounds check of every string, list, vector and collection: [NPOSINDEX] for
// OL_NPOS, else [INDEXERR] with the index and the element count.
void RaiseIndexError(uint32_t index, uint32_t count);

}  // namespace ol
