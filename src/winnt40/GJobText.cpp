/*
 * Prepares names for the printer, with fallback strings that come from the caller's loader.
 * Sanitize keeps the length and replaces single characters before it cuts, while Normalize keeps
 * only a leading part.
 */
#include "winnt40/GJobText.h"

#include "driver/JobTextRule.h"
#include "ui/utilities/CmapCoverage.h"

namespace {

OLWString Cut(const OLWString& text) {
  return text.Length() <= GJobText::kMaxLength ? text : OLWString(text.Data(), GJobText::kMaxLength);
}

std::u16string PlainPrefix(const OLWString& text) {
  return driver::PlainJobPrefix(std::u16string_view(text.Data(), text.Length()));
}

}  // namespace

OLWString GJobText::Sanitize(const OLWString& text, std::span<const uint8_t> coverage, const StringLoader& load) {
  if (text.IsEmpty()) return Cut(load(kUntitled));
  std::u16string result;
  bool anyCovered = false;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.CharAt(i);
    const bool covered = CmapCoversChar(c, coverage) == 1;
    anyCovered = anyCovered || covered;
    result.push_back(covered ? c : kReplacement);
  }
  // One covered character is enough to keep the text: an "A" between two uncovered characters
  // gives "~A~".
  if (!anyCovered) return Cut(load(kUntitledUpper));
  return Cut(OLWString(result.data(), static_cast<uint32_t>(result.size())));
}

OLWString GJobText::Normalize(const OLWString& text, bool useDefault, const StringLoader& load) {
  std::u16string result = PlainPrefix(text);
  if (result.empty() && useDefault) {
    const OLWString untitled = load(kUntitled);
    result = PlainPrefix(untitled);
    // A prefix shorter than the loaded string means that part of it was refused, so a partly
    // accepted "Untitled" is not used.
    if (result.empty() || result.size() != untitled.Length()) result = PlainPrefix(load(kUntitledUpper));
  }
  return OLWString(result.data(), static_cast<uint32_t>(result.size()));
}
