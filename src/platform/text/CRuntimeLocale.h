#pragma once
// The C run-time locale of the simulated process: one code page per category, 0 standing
// for the "C" locale. Only the code page matters here; names have the form "C" or
// ".<code page>" (".1252"), and a query of all categories that differ answers
// "LC_COLLATE=C;LC_CTYPE=.1252;LC_MONETARY=C;LC_NUMERIC=C;LC_TIME=C".

#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

// Categories of setlocale, numbered as in the Windows run-time. A distinct type, so that
// the host's LC_* macros (other numbers) cannot be passed by mistake.
enum class LocaleCategory : int { All = 0, Collate = 1, CType = 2, Monetary = 3, Numeric = 4, Time = 5 };

class CRuntimeLocale {
 public:
  CRuntimeLocale() = default;
  // The world's locale goes with its world, and the next world starts in "C": the
  // published case table returns to the "C" locale's.
  ~CRuntimeLocale();
  CRuntimeLocale(const CRuntimeLocale&) = delete;
  CRuntimeLocale& operator=(const CRuntimeLocale&) = delete;

  // setlocale: `locale` null queries. A change publishes the case table of the new
  // character-type code page (see NarrowCaseTable). Accepted names: "C", "" (the user default, the
  // ANSI code page), ".ACP", ".OCP", ".<number>" of a known code page other than UTF-8,
  // and for All the composite form that a query answers. Anything else answers null and
  // changes nothing. The answer stays valid until the next call.
  const char* Set(LocaleCategory category, const char* locale);

  // The code page of a category; 0 for the "C" locale.
  UINT CodePage(LocaleCategory category) const;

 private:
  static constexpr size_t kCategories = 5;

  std::string NameOf(LocaleCategory category) const;
  [[nodiscard]] bool SetComposite(std::string_view composite);

  mutable std::mutex mutex_;
  std::array<UINT, kCategories> codePages_{};
  std::string answer_;
};

}  // namespace plat
