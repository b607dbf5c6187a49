/*
 * Owns a message as a heap string: each constructor and assignment makes its own copy through
 * CopyOf, and the destructor frees it.
 */
#include "ol/errors/OLMessageText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char* OLMessageText::CopyOf(const char* text) {
  // Null becomes an empty string, so text_ is never null.
  if (text == nullptr) text = "";
  size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

OLMessageText::OLMessageText(const char* text) : text_(CopyOf(text)) {}

char* OLMessageText::Format(const char* format, ...) {
  // A result longer than the scratch buffer is cut; vsnprintf always terminates it.
  char scratch[kScratchSize];
  va_list arguments;
  va_start(arguments, format);
  int written = std::vsnprintf(scratch, sizeof scratch, format, arguments);
  va_end(arguments);
  // After a formatting error the buffer's contents can't be relied on, so the result is empty.
  if (written < 0) scratch[0] = '\0';
  return CopyOf(scratch);
}

OLMessageText::OLMessageText(const OLMessageText& other) : text_(CopyOf(other.text_)) {}

OLMessageText& OLMessageText::operator=(const OLMessageText& other) {
  if (this != &other) {
    // Copying before the delete keeps the old text intact if new throws.
    char* copy = CopyOf(other.text_);
    delete[] text_;
    text_ = copy;
  }
  return *this;
}

OLMessageText::~OLMessageText() { delete[] text_; }
