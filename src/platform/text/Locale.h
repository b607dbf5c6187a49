#pragma once
// Code pages, languages and the Windows text conversions between code pages and UTF-16.

#include "platform/WinTypes.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD LANG_CHINESE = 0x04;
inline constexpr WORD LANG_ENGLISH = 0x09;
inline constexpr WORD LANG_FRENCH = 0x0C;
inline constexpr WORD LANG_GERMAN = 0x07;
inline constexpr WORD LANG_HEBREW = 0x0D;
inline constexpr WORD LANG_JAPANESE = 0x11;
inline constexpr WORD LANG_KOREAN = 0x12;
inline constexpr WORD LANG_ARABIC = 0x01;

UINT GetACP();
UINT GetOEMCP();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();

// Converts `inLength` bytes (-1: up to and including the terminating NUL) of text in
// `codePage` into `out`. `outSize` 0 asks for the number of characters needed. Answers
// the characters written, or 0 with the last error set: ERROR_INSUFFICIENT_BUFFER when
// `out` is too small (nothing is written then), ERROR_NO_UNICODE_TRANSLATION for
// invalid input under MB_ERR_INVALID_CHARS (without it each undecodable byte becomes
// '?', or U+FFFD in UTF-8), ERROR_INVALID_PARAMETER for an unknown code page or bad
// arguments, ERROR_INVALID_FLAGS for flags other than the two above.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR in, int inLength, LPWSTR out,
                        int outSize);

// The reverse conversion, with the same protocol. A character the code page lacks becomes
// the first byte of `defaultChar` ('?' when null) and sets *usedDefault. For UTF-8 both
// must be null; a lone surrogate then becomes U+FFFD, or fails with
// ERROR_NO_UNICODE_TRANSLATION under WC_ERR_INVALID_CHARS.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR in, int inLength, LPSTR out,
                        int outSize, LPCSTR defaultChar, LPBOOL usedDefault);
