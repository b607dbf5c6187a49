/*
 * Keeps a code page for each locale category and answers setlocale-style calls. A name is parsed
 * to a code page, stored for one category or all of them, and turned back into a name for the
 * answer. The character-type page is also published to NarrowCaseTable, whose current table the
 * narrow case functions read. One mutex guards the pages and the answer string.
 */
#include "platform/text/CRuntimeLocale.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/NarrowCaseTable.h"
#include "platform/text/TextConversion.h"

namespace plat {

namespace {

constexpr std::string_view kCategoryNames[] = {"LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC",
                                          "LC_TIME"};

// Not for All: its 0 would wrap around to a huge index.
size_t IndexOf(LocaleCategory category) { return static_cast<size_t>(category) - 1; }

// The code page a locale name selects; nullopt when the name is not accepted.
std::optional<UINT> ParseLocaleName(std::string_view name) {
  if (name == "C") return 0u;
  const OsProfile& profile = Current<OsProfile>();
  if (name.empty() || name == ".ACP") return profile.AnsiCodePage();
  if (name == ".OCP") return profile.OemCodePage();
  if (name.size() < 2 || name[0] != '.') return std::nullopt;
  UINT page = 0;
  auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), page);
  // The number must fill the rest of the name and fit a UINT, so ".1252x" is refused.
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  // The run-time's multibyte functions handle characters of at most two bytes.
  if (page == kCodePageUtf8 || MaxCharBytes(page) == 0) return std::nullopt;
  return page;
}

std::string NameOfCodePage(UINT codePage) {
  if (codePage == 0) return "C";
  std::string name(1, '.');
  name += std::to_string(codePage);
  return name;
}

}  // namespace

CRuntimeLocale::~CRuntimeLocale() { NarrowCaseTable::Publish(0); }

const char* CRuntimeLocale::Set(LocaleCategory category, const char* locale) {
  int value = static_cast<int>(category);
  // The enum's underlying int can carry a value outside the named categories, which would index
  // past the array.
  if (value < 0 || value > static_cast<int>(kCategories)) return nullptr;
  std::lock_guard lock(mutex_);
  if (locale) {
    std::optional<UINT> page = ParseLocaleName(locale);
    if (page) {
      if (category == LocaleCategory::All) {
        codePages_.fill(*page);
      } else {
        codePages_[IndexOf(category)] = *page;
      }
    } else if (category != LocaleCategory::All || !SetComposite(locale)) {
      return nullptr;
    }
  }
  // Runs under the lock, so that the tables are published in the order in which the pages change.
  // A query publishes the unchanged page again.
  NarrowCaseTable::Publish(codePages_[IndexOf(LocaleCategory::CType)]);
  // The member owns the text behind the returned pointer, so even a query replaces the previous
  // answer.
  answer_ = NameOf(category);
  return answer_.c_str();
}

UINT CRuntimeLocale::CodePage(LocaleCategory category) const {
  std::lock_guard lock(mutex_);
  // All has no page of its own and answers the character-type one.
  return codePages_[IndexOf(category == LocaleCategory::All ? LocaleCategory::CType : category)];
}

// Expects the caller to hold the mutex, as SetComposite does; locking it again here would
// deadlock.
std::string CRuntimeLocale::NameOf(LocaleCategory category) const {
  if (category != LocaleCategory::All) return NameOfCodePage(codePages_[IndexOf(category)]);
  bool uniform = std::all_of(codePages_.begin(), codePages_.end(),
                             [this](UINT page) { return page == codePages_[0]; });
  if (uniform) return NameOfCodePage(codePages_[0]);
  std::string composite;
  for (size_t i = 0; i < kCategories; ++i) {
    if (i > 0) composite += ';';
    composite += kCategoryNames[i];
    composite += '=';
    composite += NameOfCodePage(codePages_[i]);
  }
  return composite;
}

// Applies "LC_COLLATE=C;LC_CTYPE=.1252;..." (any subset, any order), all or nothing.
bool CRuntimeLocale::SetComposite(std::string_view composite) {
  // Parts are collected in a copy, so a bad later part leaves the pages untouched:
  // "LC_CTYPE=.1252;LC_TIME=x" changes neither category. Categories not mentioned keep their page.
  std::array<UINT, kCategories> pages = codePages_;
  bool any = false;
  while (!composite.empty()) {
    size_t end = composite.find(';');
    std::string_view part = composite.substr(0, end);
    // A single trailing ';' leaves nothing to parse and is accepted, while an empty part between
    // two separators fails for want of '='.
    composite = end == std::string_view::npos ? std::string_view() : composite.substr(end + 1);
    size_t equals = part.find('=');
    if (equals == std::string_view::npos) return false;
    auto name = std::find(std::begin(kCategoryNames), std::end(kCategoryNames),
                          part.substr(0, equals));
    std::optional<UINT> page = ParseLocaleName(part.substr(equals + 1));
    if (name == std::end(kCategoryNames) || !page) return false;
    // When a category is repeated, its last value wins.
    pages[static_cast<size_t>(name - std::begin(kCategoryNames))] = *page;
    any = true;
  }
  if (any) codePages_ = pages;
  return any;
}

}  // namespace plat
