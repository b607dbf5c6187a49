#pragma once

#include "ol/errors/OLMessageEntry.h"

// An owned, heap-allocated C string holding a formatted message.
class OLMessageText {
 public:
  // Formatted texts are cut to this many bytes, the final NUL included.
  static constexpr unsigned kScratchSize = 504;

  explicit OLMessageText(const char* text);
  // Formats the record's text with the arguments (printf conventions).
  template <class... Arguments>
  explicit OLMessageText(const OLMessageEntry& entry, Arguments... arguments)
      : text_(Format(entry.text, arguments...)) {}
  OLMessageText(const OLMessageText& other);
  OLMessageText& operator=(const OLMessageText& other);
  ~OLMessageText();

  const char* Text() const { return text_; }

  // A copy of the text ("" for null) in a new[] array, the caller's to delete[].
  [[nodiscard]] static char* CopyOf(const char* text);

 private:
  [[nodiscard]] static char* Format(const char* format, ...);

  char* text_;
};
