#include "ol/errors/OLError.h"

#include <cstring>

#include "ol/errors/OLErrorHandler.h"

namespace {

const char* CopyText(const char* text) {
  if (text == nullptr) text = "";
  size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

OLError::OLError(const char* text) : text_(CopyText(text)), owned_(1) {}

OLError::OLError(const OLMessageText& text) : OLError(text.Text()) {}

OLError::OLError(const char* text, int owned)
    : text_(owned ? CopyText(text) : text), owned_(owned ? 1 : 0) {}

OLError::OLError(const OLError& other) : OLError(other.text_, other.owned_) {}

OLError::~OLError() {
  if (owned_) delete[] text_;
}

void OLError::Raise() const { OLThrowError(*this); }
