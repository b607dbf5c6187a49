#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "driver/JobTextRule.h"
#include "ol/strings/OLWString.h"

// The texts a job carries to the printer's job storage (user and job names): made safe for
// the printer's panel font and its job-language text, and cut to what the panel shows.
class GJobText {
 public:
  static constexpr uint32_t kMaxLength = driver::kJobTextMaxLength;
  // Resource strings: "Untitled", and its upper-case form.
  static constexpr uint16_t kUntitled = 11029;
  static constexpr uint16_t kUntitledUpper = 12111;
  // The character that stands for one the panel font cannot show.
  static constexpr char16_t kReplacement = u'~';

  // Loads a string of the resource module; empty when it cannot.
  using StringLoader = std::function<OLWString(uint16_t)>;

  // Every character the font's coverage table does not cover becomes "~"; a text of
  // replacements only becomes "UNTITLED", an empty one "Untitled"; then cut to 16.
  [[nodiscard]] static OLWString Sanitize(const OLWString& text, std::span<const uint8_t> coverage,
                                          const StringLoader& load);
  // The plain start of the text (driver::PlainJobPrefix). With `useDefault` an empty
  // result becomes the upper-cased "Untitled", or "UNTITLED" when that fails the same test.
  [[nodiscard]] static OLWString Normalize(const OLWString& text, bool useDefault, const StringLoader& load);
};
