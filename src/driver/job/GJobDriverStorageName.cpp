// The job driver's name for a job kept in the printer's job storage.

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/GOSFactory.h"
#include "driver/GUnicodeConverter.h"
#include "driver/JobTextRule.h"
#include "driver/LocalJobStorageKey.h"
#include "driver/job/GJobDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "pipeline/pjl/PJLText.h"
#include "platform/text/TextConversion.h"
#include "ui/utilities/CmapCoverage.h"

namespace {

// The stored unique id follows this many characters of the name: with an id of
// at most three digits the name still fits the panel's 16.
constexpr size_t kUniqueIdAfter = 13;
constexpr std::u16string_view kPrefixStart = u"Microsoft ";
constexpr std::u16string_view kPrefixEnd = u" - ";

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::u16string View(const OLWString& text) { return std::u16string(text.Data(), text.Length()); }

std::u16string AfterLastSeparator(std::u16string_view name) {
  const size_t separator = name.find_last_of(u"/\\");
  return std::u16string(separator == std::u16string_view::npos ? name : name.substr(separator + 1));
}

// The name narrowed to the system code page and widened again by the installed
// converter, so that it holds only what that code page can carry. Without a
// converter, or when the converter answers nothing, the name stays as it is.
std::u16string ThroughConverterCodePage(GUnicodeConverter* converter, std::u16string name) {
  if (converter == nullptr || name.empty()) return name;
  const std::string narrow = plat::Utf16ToAnsi(name);
  std::vector<WCHAR> wide(narrow.size());
  const int written = converter->MultiByteToWide(narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                                                 static_cast<int>(wide.size()));
  if (written <= 0) return name;
  return std::u16string(wide.data(), std::min(static_cast<size_t>(written), wide.size()));
}

bool IsPrefixWordChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u','; }

// The name without a leading application prefix: "Microsoft ", a word of
// letters and commas, " - ".
std::u16string WithoutApplicationPrefix(std::u16string name) {
  if (!name.starts_with(kPrefixStart)) return name;
  size_t end = kPrefixStart.size();
  while (end < name.size() && IsPrefixWordChar(name[end])) ++end;
  if (end == kPrefixStart.size() || name.compare(end, kPrefixEnd.size(), kPrefixEnd) != 0) return name;
  return name.substr(end + kPrefixEnd.size());
}

// The local date and time as "YYYYMMDDhhmmss"; empty when the time cannot be
// read.
std::u16string DateText() {
  GOSFactory* factory = GOSFactory::Instance();
  GTimeRecord local;
  GTimeRecord shifted;
  int16_t offset = 0;
  if (factory == nullptr || !factory->GetLocalTime(local, shifted, offset)) return {};
  std::array<char, 32> text{};
  (void)std::snprintf(text.data(), text.size(), "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", local.year, local.month, local.day,
                      local.hour, local.minute, local.second);
  return View(OLWString(text.data(), OLWString::ascii));
}

std::u16string TextOf(MPersistentObject* tree, int32_t id) {
  const OLCString* text = AttributeAccess::String(tree, id);
  if (text == nullptr) return {};
  OLWString wide;
  (void)NarrowToWide(*text, wide);
  return View(wide);
}

bool UsesUniqueName(MPersistentObject* printing) {
  const OLCString* unique = AttributeAccess::String(printing, attr::kJobStorageUniqueName);
  return AttributeAccess::Value(printing, attr::kUseUniqueJobName) == 1 && unique != nullptr && unique->Length() != 0;
}

// The first 13 characters of the name, then the id. A surrogate pair that the
// cut would split is left out whole.
std::u16string WithUniqueId(std::u16string_view name, std::u16string_view id) {
  size_t cut = std::min(name.size(), kUniqueIdAfter);
  if (cut > 0 && cut < name.size() && IsHighSurrogate(name[cut - 1]) && IsLowSurrogate(name[cut])) --cut;
  return std::u16string(name.substr(0, cut)) + std::u16string(id);
}

// The UTF-8 form of a name that can stand within the quotes of a job-language
// line and, when a coverage table is given, whose every character the panel
// font covers; none for a name that fails, or holds a surrogate without its
// partner.
std::optional<std::string> Utf8Form(std::u16string_view name, std::optional<std::span<const uint8_t>> coverage) {
  if (name.empty()) return std::nullopt;
  if (coverage && !std::ranges::all_of(name, [&](char16_t c) { return CmapCoversChar(c, *coverage) == 1; })) {
    return std::nullopt;
  }
  std::string bytes;
  if (!plat::EncodeText(plat::kCodePageUtf8, name, bytes, std::nullopt, nullptr) || !IsPJLSafe(bytes)) {
    return std::nullopt;
  }
  return bytes;
}

// The upper-cased first 16 characters of a name whose first 16 are all plain;
// none else.
std::optional<std::string> PlainForm(std::u16string_view name) {
  const std::u16string_view shown = name.substr(0, driver::kJobTextMaxLength);
  const std::u16string plain = driver::PlainJobPrefix(shown);
  if (shown.empty() || plain.size() != shown.size()) return std::nullopt;
  return plat::ToUtf8(plain);
}

std::span<const uint8_t> CoverageTable(MPersistentObject* configuration) {
  const OLCString* table = AttributeAccess::String(configuration, attr::kJobNameCoverage);
  if (table == nullptr) return {};
  return {reinterpret_cast<const uint8_t*>(table->Data()), table->Length()};
}

}  // namespace

GUnicodeConverter* GJobDriver::UnicodeConverter() { return GUnicodeConverter::Instance(); }

OLCString GJobDriver::MakeJobStorageName(const OLWString& documentName) {
  MPersistentObject* settings = Settings();
  MPersistentObject* printing = settings == nullptr ? nullptr : settings->FindById(attr::kPrintingSettings);
  const std::u16string date = DateText();
  const std::u16string preset = TextOf(printing, attr::kJobStorageText1032);

  std::u16string name =
      WithoutApplicationPrefix(ThroughConverterCodePage(UnicodeConverter(), AfterLastSeparator(View(documentName))));
  if (name.empty()) name = date.empty() ? preset : date;
  if (!name.empty() && UsesUniqueName(printing)) {
    name = WithUniqueId(name, View(driver::StoredJobStorageUniqueId(*this)));
  }

  // The date text and the preset stand in for a name that fails; the panel
  // font's coverage is asked of the name alone.
  const bool utf8 = AttributeAccess::Value(printing, attr::kJobStorageUTF8).value_or(0) != 0;
  const std::span<const uint8_t> coverage = CoverageTable(GetConfiguration());
  const std::array<const std::u16string*, 3> candidates{&name, &date, &preset};
  for (const std::u16string* candidate : candidates) {
    const std::optional<std::string> form =
        !utf8 ? PlainForm(*candidate)
              : Utf8Form(*candidate, candidate == &name ? std::optional(coverage) : std::nullopt);
    if (form) return OLCString(form->data(), static_cast<uint32_t>(form->size()));
  }
  return OLCString();
}
