#pragma once
// The C run-time's locale and text functions over the driver's 16-bit wide characters.
// They follow the process locale of plat::CRuntimeLocale: the character-type category
// chooses the code page of the multibyte functions, the collation category strcoll's.
// The process starts in the "C" locale, where a byte is a character of the same value.

#include <cstddef>

#include "platform/text/CRuntimeLocale.h"

namespace plat {

// Sets or (with a null `locale`) queries the locale of a category; see CRuntimeLocale.
// Answers the locale's name, "C" or ".<code page>" such as ".1252", or null when the
// name is not accepted.
const char* setlocale(LocaleCategory category, const char* locale);

// Converts the NUL-terminated multibyte text `src` into at most `n` wide characters at
// `dst`, adding the NUL when it fits; a null `dst` asks for the length. Answers the
// characters written (NUL not counted), or (size_t)-1 when an invalid sequence is
// reached. A character needing a surrogate pair is never split.
size_t mbstowcs(char16_t* dst, const char* src, size_t n);
// The reverse, writing at most `n` bytes; a character whose bytes do not all fit ends
// the conversion. (size_t)-1 when a character the code page lacks is reached.
size_t wcstombs(char* dst, const char16_t* src, size_t n);
// Bytes of the character at `s` (looking at most at `n` bytes): 0 for NUL or a null `s`,
// -1 for an invalid or incomplete character.
int mblen(const char* s, size_t n);
// MB_CUR_MAX: 1 in the "C" locale and single-byte pages, 2 in the double-byte pages.
int MbCurMax();

// Simple Unicode case mapping of any BMP character, whatever the locale; surrogates and
// characters without a mapping come back unchanged.
char16_t towupper(char16_t c);
char16_t towlower(char16_t c);

// Narrow case mapping and classification of one byte of the character-type code page
// (or EOF): in the "C" locale ASCII only; otherwise the byte's character is mapped with
// towupper / towlower, and the result taken when it is again one byte of the same page
// (in 1252, 0xE9 and 0xC9 map to each other). Lead bytes of double-byte pages, bytes
// without a character and values outside 0..255 come back unchanged (are no space).
int toupper(int c);
int tolower(int c);
int isspace(int c);
// White space of any BMP character, whatever the locale: the blank and \t \n \v \f \r,
// and the Unicode space, line and paragraph separators other than the no-break spaces.
int iswspace(char16_t c);

// Collation: in the "C" locale, strcmp. Otherwise both texts are decoded from the
// collation code page and ordered case-insensitively first (by simple lower-case
// mapping, in code-point order), then by exact code points, then by their bytes, so
// that only identical texts compare equal. Null text answers INT_MAX.
int strcoll(const char* a, const char* b);
// The collation key of `src`: comparing two keys with strcmp orders them as strcoll
// orders the texts. Writes the key and its NUL when they fit in `n` bytes (else
// nothing) and answers the key's length; a null `src` answers INT_MAX.
size_t strxfrm(char* dst, const char* src, size_t n);

// Wide collation: in the "C" locale by code unit; otherwise as strcoll's order of the
// decoded texts (case-insensitively first, then by code point). Null text answers INT_MAX.
int wcscoll(const char16_t* a, const char16_t* b);
// The wide collation key: keys compared by code unit order as wcscoll orders the texts.
// `n` counts characters; otherwise as strxfrm.
size_t wcsxfrm(char16_t* dst, const char16_t* src, size_t n);

}  // namespace plat
