/*
 * Answers the code-page and language queries from the current world's OsProfile, and runs the two
 * Windows text conversions over DecodeText and EncodeText. Both conversions take the same path:
 * resolve the page, check arguments and flags, convert the whole input into a temporary string,
 * then let Deliver apply the size protocol. A size query therefore does the full conversion and
 * can fail on untranslatable input just as a writing call does. Failures go through Fail, which
 * sets the last error and answers 0.
 */
#include "platform/text/Locale.h"

#include <climits>
#include <optional>
#include <string>

#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

// The concrete code page a Windows code-page argument stands for; 0 when unknown.
UINT ResolveCodePage(UINT codePage) {
  UINT resolved = codePage;
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) resolved = GetACP();
  if (codePage == CP_OEMCP) resolved = GetOEMCP();
  // The lookup runs on the resolved page, so a profile page that MaxCharBytes does not know also
  // comes out as 0.
  return plat::MaxCharBytes(resolved) ? resolved : 0;
}

template <class Char>
bool BadArguments(const Char* in, int inLength, const void* out, int outSize) {
  // -1 is the one negative length accepted, and a null output passes only with outSize 0, the size
  // query.
  return !in || inLength == 0 || inLength < -1 || outSize < 0 || (outSize > 0 && !out);
}

template <class Char>
std::basic_string_view<Char> InputText(const Char* in, int inLength) {
  if (inLength != -1) return {in, static_cast<size_t>(inLength)};
  // The NUL is counted in, so "abc" with length -1 converts to 4 characters, while an explicit 3
  // yields 3 and no terminator.
  return {in, std::char_traits<Char>::length(in) + 1};
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Hands a converted text to the caller under the two-call size protocol.
template <class Char>
int Deliver(const std::basic_string<Char>& text, Char* out, int outSize) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return Fail(ERROR_INVALID_PARAMETER);
  int needed = static_cast<int>(text.size());
  if (outSize == 0) return needed;
  if (needed > outSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  text.copy(out, text.size());
  return needed;
}

}  // namespace

UINT GetACP() { return plat::Current<plat::OsProfile>().AnsiCodePage(); }

UINT GetOEMCP() { return plat::Current<plat::OsProfile>().OemCodePage(); }

LANGID GetSystemDefaultLangID() { return plat::Current<plat::OsProfile>().SystemLangId(); }

LANGID GetUserDefaultLangID() { return plat::Current<plat::OsProfile>().UserLangId(); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR in, int inLength, LPWSTR out,
                        int outSize) {
  UINT page = ResolveCodePage(codePage);
  if (!page || BadArguments(in, inLength, out, outSize)) return Fail(ERROR_INVALID_PARAMETER);
  if (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
  std::optional<char16_t> replacement;
  // Left empty, the replacement makes DecodeText fail at the first undecodable byte instead of
  // substituting.
  if (!(flags & MB_ERR_INVALID_CHARS)) replacement = page == CP_UTF8 ? u'\uFFFD' : u'?';
  std::u16string text;
  if (!plat::DecodeText(page, InputText(in, inLength), text, replacement)) {
    return Fail(ERROR_NO_UNICODE_TRANSLATION);
  }
  return Deliver(text, out, outSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR in, int inLength, LPSTR out,
                        int outSize, LPCSTR defaultChar, LPBOOL usedDefault) {
  UINT page = ResolveCodePage(codePage);
  if (!page || BadArguments(in, inLength, out, outSize)) return Fail(ERROR_INVALID_PARAMETER);
  bool utf8 = page == CP_UTF8;
  if (utf8 && (defaultChar || usedDefault)) return Fail(ERROR_INVALID_PARAMETER);
  if (flags & ~(WC_NO_BEST_FIT_CHARS | WC_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
  if ((flags & WC_ERR_INVALID_CHARS) && !utf8) return Fail(ERROR_INVALID_FLAGS);

  std::optional<std::string_view> fallback;
  if (!(flags & WC_ERR_INVALID_CHARS)) {
    fallback = utf8 ? std::string_view("\xEF\xBF\xBD")
                    : std::string_view(defaultChar ? defaultChar : "?", 1);
  }
  bool defaulted = false;
  std::string text;
  if (!plat::EncodeText(page, InputText(in, inLength), text, fallback, &defaulted)) {
    return Fail(ERROR_NO_UNICODE_TRANSLATION);
  }
  // Set before Deliver, so a size query or a too-small buffer still reports it.
  if (usedDefault) *usedDefault = defaulted ? TRUE : FALSE;
  return Deliver(text, out, outSize);
}
