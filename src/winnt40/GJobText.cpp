#include "winnt40/GJobText.h"

#include "ui/utilities/CmapCoverage.h"

namespace {

constexpr char16_t kFirstPlain = 32;
constexpr char16_t kLastPlain = 126;

bool IsPlain(char16_t c) { return c >= kFirstPlain && c <= kLastPlain && c != u'"'; }

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

OLWString Cut(const OLWString& text) {
  return text.Length() <= GJobText::kMaxLength ? text : OLWString(text.Data(), GJobText::kMaxLength);
}

// The plain, upper-cased start of the text, at most 16 characters.
std::u16string PlainPrefix(const OLWString& text) {
  std::u16string result;
  for (uint32_t i = 0; i < text.Length() && result.size() < GJobText::kMaxLength; ++i) {
    const char16_t c = text.CharAt(i);
    if (!IsPlain(c)) break;
    result.push_back(UpperAscii(c));
  }
  return result;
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
  if (!anyCovered) return Cut(load(kUntitledUpper));
  return Cut(OLWString(result.data(), static_cast<uint32_t>(result.size())));
}

OLWString GJobText::Normalize(const OLWString& text, bool useDefault, const StringLoader& load) {
  std::u16string result = PlainPrefix(text);
  if (result.empty() && useDefault) {
    const OLWString untitled = load(kUntitled);
    result = PlainPrefix(untitled);
    if (result.empty() || result.size() != untitled.Length()) result = PlainPrefix(load(kUntitledUpper));
  }
  return OLWString(result.data(), static_cast<uint32_t>(result.size()));
}
