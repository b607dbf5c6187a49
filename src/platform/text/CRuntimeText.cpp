#include "platform/text/CRuntimeText.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/system/World.h"
#include "platform/text/NarrowCaseTable.h"
#include "platform/text/TextConversion.h"

namespace plat {

namespace {

UINT CTypeCodePage() { return Current<CRuntimeLocale>().CodePage(LocaleCategory::CType); }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Decodes `text`; on invalid input `out` holds the part before the fault and the answer
// is false. Code page 0 is the "C" locale.
bool Widen(UINT codePage, std::string_view text, std::u16string& out) {
  if (codePage != 0) return DecodeText(codePage, text, out, std::nullopt);
  out.assign(text.size(), u'\0');
  std::transform(text.begin(), text.end(), out.begin(),
                 [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
  return true;
}

// The bytes of `text`; nullopt when the code page lacks one of its characters.
std::optional<std::string> NarrowChars(UINT codePage, std::u16string_view text) {
  std::string bytes;
  if (codePage != 0) {
    if (!EncodeText(codePage, text, bytes, std::nullopt, nullptr)) return std::nullopt;
    return bytes;
  }
  for (char16_t unit : text) {
    if (unit > 0xFF) return std::nullopt;
    bytes.push_back(static_cast<char>(unit));
  }
  return bytes;
}

size_t CharUnits(std::u16string_view rest) {
  return rest.size() >= 2 && IsHighSurrogate(rest[0]) && IsLowSurrogate(rest[1]) ? 2 : 1;
}

locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

template <class Map>
char16_t MapCase(char16_t c, Map map) {
  if ((c >= 0xD800 && c < 0xE000) || !Utf8Locale()) return c;
  wint_t mapped = map(static_cast<wint_t>(c), Utf8Locale());
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

// UTF-16 units reordered so that comparing them compares code points.
unsigned CodePointOrder(char16_t unit) {
  if (unit >= 0xD800 && unit < 0xE000) return unit + 0x2000u;
  if (unit >= 0xE000) return unit - 0x800u;
  return unit;
}

template <class Key>
int CompareBy(std::u16string_view a, std::u16string_view b, Key key) {
  auto less = [key](char16_t x, char16_t y) { return key(x) < key(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return -1;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return 1;
  return 0;
}

int Sign(int value) { return (value > 0) - (value < 0); }

UINT CollateCodePage() { return Current<CRuntimeLocale>().CodePage(LocaleCategory::Collate); }

unsigned FoldedOrder(char16_t unit) { return CodePointOrder(towlower(unit)); }
unsigned ExactOrder(char16_t unit) { return CodePointOrder(unit); }

// The locale-independent order of decoded texts: case-insensitive first, then by code point.
int CompareDecoded(std::u16string_view a, std::u16string_view b) {
  if (int folded = CompareBy(a, b, FoldedOrder)) return folded;
  return CompareBy(a, b, ExactOrder);
}

// Collation keys list the texts' units level by level: the folded order, a separator,
// the exact order (and for narrow text a separator and its bytes). Each unit's order
// (1 .. 0xFFFF) becomes the weight order + 1, written so that the keys' character order
// follows the weights and the separator (1) sorts below every weight: a text that ends
// early on one level sorts first, as in the comparison itself.
constexpr char kNarrowSeparator = '\x01';
constexpr char16_t kWideSeparator = u'\x0001';

// A weight (2 .. 0x10000) as its UTF-8 form, whose byte order is the numeric order.
void AppendWeight(std::string& key, uint32_t weight) {
  auto byte = [&key](uint32_t value) { key.push_back(static_cast<char>(value)); };
  if (weight < 0x80) {
    byte(weight);
  } else if (weight < 0x800) {
    byte(0xC0 | weight >> 6);
    byte(0x80 | (weight & 0x3F));
  } else if (weight < 0x10000) {
    byte(0xE0 | weight >> 12);
    byte(0x80 | (weight >> 6 & 0x3F));
    byte(0x80 | (weight & 0x3F));
  } else {
    byte(0xF0 | weight >> 18);
    byte(0x80 | (weight >> 12 & 0x3F));
    byte(0x80 | (weight >> 6 & 0x3F));
    byte(0x80 | (weight & 0x3F));
  }
}

// A weight as one unit, except the two above 0xFFFE: 0xFFFF and then 2 or 3.
void AppendWeight(std::u16string& key, uint32_t weight) {
  if (weight < 0xFFFF) {
    key.push_back(static_cast<char16_t>(weight));
  } else {
    key.push_back(u'\xFFFF');
    key.push_back(static_cast<char16_t>(weight - 0xFFFF + 2));
  }
}

template <class Key, class Order>
void AppendLevel(Key& key, std::u16string_view text, Order order) {
  for (char16_t unit : text) AppendWeight(key, order(unit) + 1);
}

template <class Key>
Key DecodedKey(std::u16string_view text, typename Key::value_type separator) {
  Key key;
  AppendLevel(key, text, FoldedOrder);
  key.push_back(separator);
  AppendLevel(key, text, ExactOrder);
  return key;
}

// Writes the key and its NUL when both fit in n characters; answers the key's length.
template <class Char>
size_t StoreKey(std::basic_string_view<Char> key, Char* dst, size_t n) {
  if (dst && key.size() < n) {
    std::copy(key.begin(), key.end(), dst);
    dst[key.size()] = Char{0};
  }
  return key.size();
}

constexpr size_t kCollationError = INT_MAX;

// The table of the character-type code page for a byte value, none for EOF and other
// values outside 0..255.
const NarrowCaseTable* CurrentByteTable(int c) {
  if (c < 0 || c > 0xFF) return nullptr;
  return &NarrowCaseTable::Current();
}

}  // namespace

const char* setlocale(LocaleCategory category, const char* locale) {
  return Current<CRuntimeLocale>().Set(category, locale);
}

size_t mbstowcs(char16_t* dst, const char* src, size_t n) {
  if (!src) return static_cast<size_t>(-1);
  std::u16string wide;
  bool complete = Widen(CTypeCodePage(), src, wide);
  if (!dst) return complete ? wide.size() : static_cast<size_t>(-1);
  if (!complete && wide.size() < n) return static_cast<size_t>(-1);
  size_t count = std::min(n, wide.size());
  if (count > 0 && count < wide.size() && IsHighSurrogate(wide[count - 1])) --count;
  std::copy_n(wide.begin(), count, dst);
  if (count < n) dst[count] = u'\0';
  return count;
}

size_t wcstombs(char* dst, const char16_t* src, size_t n) {
  if (!src) return static_cast<size_t>(-1);
  UINT codePage = CTypeCodePage();
  std::u16string_view rest(src);
  std::optional<std::string> whole = NarrowChars(codePage, rest);
  if (!dst) return whole ? whole->size() : static_cast<size_t>(-1);
  if (whole && whole->size() <= n) {
    whole->copy(dst, whole->size());
    if (whole->size() < n) dst[whole->size()] = '\0';
    return whole->size();
  }
  // The text does not fit or holds a character the code page lacks: convert character
  // by character, up to the fault or the first character that does not fit.
  size_t written = 0;
  while (!rest.empty() && written < n) {
    size_t units = CharUnits(rest);
    std::optional<std::string> bytes = NarrowChars(codePage, rest.substr(0, units));
    if (!bytes) return static_cast<size_t>(-1);
    if (bytes->size() > n - written) break;
    bytes->copy(dst + written, bytes->size());
    written += bytes->size();
    rest.remove_prefix(units);
  }
  return written;
}

int mblen(const char* s, size_t n) {
  if (!s) return 0;
  if (n == 0) return -1;
  if (*s == '\0') return 0;
  UINT codePage = CTypeCodePage();
  if (codePage == 0) return 1;
  size_t available = strnlen(s, std::min<size_t>(n, MaxCharBytes(codePage)));
  size_t bytes = FirstCharBytes(codePage, std::string_view(s, available));
  return bytes == 0 ? -1 : static_cast<int>(bytes);
}

int MbCurMax() {
  UINT codePage = CTypeCodePage();
  return codePage == 0 ? 1 : static_cast<int>(MaxCharBytes(codePage));
}

char16_t towupper(char16_t c) { return MapCase(c, ::towupper_l); }

char16_t towlower(char16_t c) { return MapCase(c, ::towlower_l); }

int toupper(int c) {
  const NarrowCaseTable* table = CurrentByteTable(c);
  return table ? table->Upper(static_cast<uint8_t>(c)) : c;
}

int tolower(int c) {
  const NarrowCaseTable* table = CurrentByteTable(c);
  return table ? table->Lower(static_cast<uint8_t>(c)) : c;
}

int isspace(int c) {
  const NarrowCaseTable* table = CurrentByteTable(c);
  return table && table->IsSpace(static_cast<uint8_t>(c)) ? 1 : 0;
}

int iswspace(char16_t c) {
  if (!Utf8Locale()) return c == u' ' || (c >= u'\t' && c <= u'\r');
  return ::iswspace_l(static_cast<wint_t>(c), Utf8Locale()) != 0 ? 1 : 0;
}

int strcoll(const char* a, const char* b) {
  if (!a || !b) return INT_MAX;
  UINT codePage = CollateCodePage();
  if (codePage == 0) return std::strcmp(a, b);
  std::u16string wideA;
  std::u16string wideB;
  // With a replacement only an unknown code page fails, and the locale's is known.
  static_cast<void>(DecodeText(codePage, a, wideA, u'\uFFFD'));
  static_cast<void>(DecodeText(codePage, b, wideB, u'\uFFFD'));
  if (int decoded = CompareDecoded(wideA, wideB)) return decoded;
  return Sign(std::strcmp(a, b));
}

size_t strxfrm(char* dst, const char* src, size_t n) {
  if (!src) return kCollationError;
  UINT codePage = CollateCodePage();
  if (codePage == 0) return StoreKey(std::string_view(src), dst, n);
  std::u16string wide;
  // With a replacement only an unknown code page fails, and the locale's is known.
  static_cast<void>(DecodeText(codePage, src, wide, u'\uFFFD'));
  std::string key = DecodedKey<std::string>(wide, kNarrowSeparator);
  key.push_back(kNarrowSeparator);
  key += src;
  return StoreKey(std::string_view(key), dst, n);
}

int wcscoll(const char16_t* a, const char16_t* b) {
  if (!a || !b) return INT_MAX;
  std::u16string_view viewA(a);
  std::u16string_view viewB(b);
  if (CollateCodePage() == 0) return Sign(viewA.compare(viewB));
  return CompareDecoded(viewA, viewB);
}

size_t wcsxfrm(char16_t* dst, const char16_t* src, size_t n) {
  if (!src) return kCollationError;
  std::u16string_view text(src);
  if (CollateCodePage() == 0) return StoreKey(text, dst, n);
  std::u16string key = DecodedKey<std::u16string>(text, kWideSeparator);
  return StoreKey(std::u16string_view(key), dst, n);
}

}  // namespace plat
