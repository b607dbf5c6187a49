/*
 * Holds an error's text as a heap copy or a borrowed pointer; owned_ records which, and so whether
 * the destructor frees it.
 */
#include "ol/errors/OLError.h"

#include "ol/errors/OLErrorHandler.h"
#include "ol/errors/OLMessageText.h"

OLError::OLError(const char* text) : text_(OLMessageText::CopyOf(text)), owned_(1) {}

OLError::OLError(const OLMessageText& text) : OLError(text.Text()) {}

OLError::OLError(const char* text, int owned)
    : text_(owned ? OLMessageText::CopyOf(text) : text), owned_(owned ? 1 : 0) {}

// A borrowed text must outlive all copies of the error.
OLError::OLError(const OLError& other) : OLError(other.text_, other.owned_) {}

OLError::~OLError() {
  if (owned_) delete[] text_;
}

void OLError::Raise() const { OLThrowError(*this); }
