/*
 * Implements the UTF-16 strings: conversion from and to narrow text, comparison, hashing,
 * persistence and byte-stream input and output. The stream readers clear the string first, then
 * pull two-byte characters through ReadChar and store them one at a time through AppendRead, which
 * grows a full rep. Restoring a stored string works the other way round: the text is gathered in
 * scratch space and the string changes last.
 */
#include "ol/strings/OLWString.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ol/disk/OLBinaryFile.h"
#include "ol/memory/OLBufferGrowth.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "ol/strings/StringHash.h"
#include "ol/strings/StringPersistence.h"
#include "platform/text/CRuntimeText.h"

namespace {

// Constant initialisation makes this rep ready before any dynamic initialiser runs, so a global
// wide string in another source file can refer to it at once.
constinit OLEmptyStringRep<char16_t> emptyWideRep;

char16_t Lowered(char16_t c, bool ignoreCase) { return ignoreCase ? plat::towlower(c) : c; }

// For characters already known to differ; equal ones would give -1.
int Order(char16_t a, char16_t b) { return a > b ? 1 : -1; }

bool IsWhite(char16_t c) { return plat::iswspace(c) != 0; }

// One character of an old-style byte stream: two bytes, low byte first.
bool ReadChar(std::istream& stream, char16_t& ch) {
  char bytes[2];
  if (!stream.read(bytes, 2)) return false;
  // Each byte passes through uint8_t because a signed char would be sign-extended: the bytes E9 00
  // must give 0x00E9, not 0xFFE9.
  ch = static_cast<char16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
  return true;
}

void WriteChar(std::ostream& stream, char16_t ch) {
  const char bytes[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
  stream.write(bytes, 2);
}

// Skips white space; answers the first other character, or false when the stream fails.
bool SkipWhite(std::istream& stream, char16_t& ch) {
  while (ReadChar(stream, ch)) {
    if (!IsWhite(ch)) return true;
  }
  return false;
}

}  // namespace

char16_t ol::StringTraits<char16_t>::Lower(char16_t c) { return plat::towlower(c); }

char16_t ol::StringTraits<char16_t>::Upper(char16_t c) { return plat::towupper(c); }

int ol::StringTraits<char16_t>::Collate(const char16_t* a, const char16_t* b) {
  return plat::wcscoll(a, b);
}

size_t ol::StringTraits<char16_t>::Transform(char16_t* dst, const char16_t* src, size_t n) {
  return plat::wcsxfrm(dst, src, n);
}

OLWStringRep& ol::StringTraits<char16_t>::EmptyRep() { return emptyWideRep.rep; }

OLWString::OLWString(const char16_t* s) : OLWString(s, CountOf(s)) {}

OLWString::OLWString(const char16_t* s, uint32_t n) : BasicString(s, n) {}

OLWString::OLWString(char16_t ch) { InitFrom(&ch, 1, AdjustCapacity(1)); }

OLWString::OLWString(char ch) : OLWString(static_cast<char16_t>(static_cast<uint8_t>(ch))) {}

OLWString::OLWString(char16_t ch, uint32_t n) {
  InitFrom(nullptr, 0, n);
  AppendChars(ch, n);
}

OLWString::OLWString(const OLWStringSlice& slice) {
  const uint32_t n = slice.VisibleLength();
  InitFrom(slice.Data(), n, AdjustCapacity(n));
}

OLWString::OLWString(uint32_t capacity) { InitFrom(nullptr, 0, capacity); }

OLWString::OLWString(const char* s, Widening widening) {
  InitWidened(s, s == nullptr ? 0 : ClampLength(std::strlen(s)), widening);
}

OLWString::OLWString(const char* s, uint32_t n, Widening widening) {
  InitWidened(s, s == nullptr ? 0 : n, widening);
}

OLWString::OLWString(const OLCString& s, Widening widening) {
  InitWidened(s.Data(), s.Length(), widening);
}

// The two modes treat an embedded NUL differently: ascii copies all n bytes, while the multibyte
// conversion stops at the first NUL. The constructors turn a null s into n = 0 before calling.
void OLWString::InitWidened(const char* s, uint32_t n, Widening widening) {
  if (widening == ascii) {
    char16_t* fresh = NewRep(n, n);
    std::transform(s, s + n, fresh, [](char c) { return static_cast<char16_t>(static_cast<uint8_t>(c)); });
    AdoptText(fresh);
    return;
  }
  // The converter reads up to a NUL, so the n bytes are given one; n bytes never make
  // more than n characters.
  const std::string narrow(s, n);
  std::u16string wide(size_t{n} + 1, u'\0');
  size_t converted = plat::mbstowcs(wide.data(), narrow.c_str(), n);
  // An invalid multibyte sequence is reported as -1; the string then starts out empty instead of
  // holding a partly converted text.
  if (converted == static_cast<size_t>(-1)) converted = 0;
  const uint32_t length = static_cast<uint32_t>(std::min<size_t>(converted, n));
  InitFrom(wide.data(), length, length);
}

// Empty text is handled apart from the replacement. A shared rep, which includes the static empty
// one, must not be written, so the string moves to a fresh rep; a rep held by this string alone is
// cut to length 0 in place.
void OLWString::AssignWString(const char16_t* s) {
  const uint32_t n = CountOf(s);
  if (n != 0) {
    ReplaceRange(0, Length(), s, n);
  } else if (IsShared()) {
    AdoptText(NewRep(0, 0));
  } else {
    SetRepLength(0);
  }
}

// The C string's end is tested before this string's, so a NUL inside this string counts as a
// character: "a\0b" against "a" gives 1 at i = 1. "ab" against "abc" runs out at i = 2 and gives
// -1.
int OLWString::CompareWithWString(const char16_t* s, bool ignoreCase) const {
  if (s == nullptr) s = u"";
  const uint32_t length = Length();
  const char16_t* text = Data();
  for (uint32_t i = 0;; ++i) {
    if (s[i] == u'\0') return i < length ? 1 : 0;
    if (i >= length) return -1;
    const char16_t mine = Lowered(text[i], ignoreCase);
    const char16_t theirs = Lowered(s[i], ignoreCase);
    if (mine != theirs) return Order(mine, theirs);
  }
}

// The two modes can order the same pair differently. On a little-endian machine memcmp sees U+0100
// as 00 01 and puts it before U+00FF, which is FF 00, while the folding loop compares whole 16-bit
// values. Callers may rely on the sign only, as memcmp's result need not be -1 or 1.
int OLWString::CompareWithString(const OLWString& other, bool ignoreCase) const {
  const uint32_t common = std::min(Length(), other.Length());
  if (!ignoreCase) {
    if (common != 0) {
      if (int difference = std::memcmp(Data(), other.Data(), common * sizeof(char16_t))) {
        return difference;
      }
    }
  } else {
    for (uint32_t i = 0; i < common; ++i) {
      const char16_t mine = Lowered(Data()[i], true);
      const char16_t theirs = Lowered(other.Data()[i], true);
      if (mine != theirs) return Order(mine, theirs);
    }
  }
  if (Length() == other.Length()) return 0;
  return Length() > other.Length() ? 1 : -1;
}

// The length is the seed. For "abc" the exact hash starts at 3, folds the pair 0x00620061 into
// 0x00620001, then the odd 0x63 into 0x0C400043. The case-folded form takes one character per
// step, so the two forms of one text generally differ and must not be mixed in one table.
uint32_t OLWString::Hash(bool ignoreCase) const {
  const uint32_t length = Length();
  const char16_t* text = Data();
  uint32_t hash = length;
  if (ignoreCase) {
    for (uint32_t i = 0; i < length; ++i) hash = ol::string_hash::Fold(hash, plat::towupper(text[i]));
    return hash;
  }
  const uint32_t whole = length / 2 * 2;
  for (uint32_t i = 0; i < whole; i += 2) {
    hash = ol::string_hash::Fold(hash, uint32_t{text[i]} | uint32_t{text[i + 1]} << 16);
  }
  if (whole != length) hash = ol::string_hash::Fold(hash, text[whole]);
  return hash;
}

bool OLWString::ContainsText(const char16_t* text, bool ignoreCase) const {
  return Find(text, CountOf(text), 0, ignoreCase) != OL_NPOS;
}

// The buffer has room for the longest form of every character plus the NUL, so the converted text
// ends in one: 5 characters at up to 3 bytes each get 16 bytes.
OLCString OLWString::MultiByteString() const {
  const size_t size = size_t{Length()} * static_cast<size_t>(plat::MbCurMax()) + 1;
  std::string buffer(size, '\0');
  if (plat::wcstombs(buffer.data(), Data(), size) == static_cast<size_t>(-1)) return OLCString();
  return OLCString(buffer.c_str());
}

bool OLWString::HasOnlyAscii() const {
  return std::all_of(Data(), Data() + Length(), [](char16_t c) { return c <= 0x7F; });
}

// A character above 0xFF loses its high byte, so U+0141 becomes 0x41, the letter A. Check
// HasOnlyAscii first where that matters.
OLCString OLWString::AsciiBytes() const {
  std::string bytes(Length(), '\0');
  std::transform(Data(), Data() + Length(), bytes.begin(),
                 [](char16_t c) { return static_cast<char>(c & 0xFF); });
  return OLCString(bytes.data(), Length());
}

void OLWString::SaveToStream(OLOutStream& stream) const {
  stream.Put(Length());
  stream.PutArray(Data(), Length());
}

void OLWString::RestoreFromStream(OLInStream& stream) {
  namespace persistence = ol::string_persistence;
  uint32_t length = 0;
  stream.Get(length);
  if (!stream.IsGood()) return;
  std::u16string text;
  // GetArray's outcome is read from the stream state after each chunk. A stored length of 150000
  // is read as 65536, 65536 and 18928 characters, and stops at the first chunk that fails.
  const bool read = persistence::ReadChunked(length, text, [&stream](char16_t* to, uint32_t n) {
    stream.GetArray(to, n);
    return stream.IsGood();
  });
  if (!read) return persistence::Fail(stream);
  persistence::Store(*this, text);
}

bool OLWString::SaveToFile(OLBinaryFile& file) const {
  return ol::string_persistence::SaveToFile(*this, file);
}

bool OLWString::RestoreFromFile(OLBinaryFile& file) {
  return ol::string_persistence::RestoreFromFile(*this, file);
}

std::istream& OLWString::ReadToEnd(std::istream& stream) {
  ClearAndReserve(OLStringPolicy::Wide().InitialCapacity());
  char16_t ch;
  while (ReadChar(stream, ch) && AppendRead(ch, false)) {
  }
  return stream;
}

// The delimiter is taken from the stream but not stored. With skipWhite a delimiter that is itself
// white space is skipped too while no text has begun, so ReadLine then passes over leading blank
// lines.
std::istream& OLWString::ReadToDelim(std::istream& stream, char16_t delimiter, bool skipWhite) {
  ClearAndReserve(OLStringPolicy::Wide().InitialCapacity());
  char16_t ch;
  bool have = skipWhite ? SkipWhite(stream, ch) : ReadChar(stream, ch);
  while (have && ch != delimiter && AppendRead(ch, false)) have = ReadChar(stream, ch);
  return stream;
}

std::istream& OLWString::ReadLine(std::istream& stream, bool skipWhite) {
  return ReadToDelim(stream, u'\n', skipWhite);
}

std::istream& OLWString::ReadString(std::istream& stream) { return ReadToDelim(stream, u'\0', false); }

std::istream& OLWString::ReadToken(std::istream& stream) {
  ClearAndReserve(OLStringPolicy::Wide().InitialCapacity());
  // Reading the width also resets it to 0, so it limits this token alone.
  const std::streamsize width = stream.width(0);
  char16_t ch;
  if (!SkipWhite(stream, ch)) return stream;
  // The width counts characters, not bytes, and is tested before the next read: with width 3,
  // "abcd" gives "abc" and leaves the "d" in the stream.
  do {
    if (IsWhite(ch)) {
      // The white space that ends the token stays in the stream.
      stream.unget();
      // A character is two bytes, so it takes a second unget to put it back whole.
      stream.unget();
      break;
    }
    if (!AppendRead(ch, true)) break;
  } while ((width <= 0 || Length() < width) && ReadChar(stream, ch));
  return stream;
}

bool OLWString::AppendRead(char16_t ch, bool byIncrement) {
  if (Length() == Capacity()) {
    const uint32_t capacity = Capacity();
    const uint32_t grown = byIncrement ? capacity + OLStringPolicy::Wide().Increment()
                                       : OLBufferGrowth(capacity, sizeof(char16_t));
    // A 32-bit sum that wraps comes out no larger than the old capacity, so this test also catches
    // overflow and ends the read. A token at capacity 31 with the default increment grows to 47.
    if (grown <= capacity) return false;
    SetCapacity(grown);
  }
  Append(&ch, 1);
  return true;
}

bool operator==(const OLWString& string, const char16_t* s) {
  const uint32_t n = OLWString::CountOf(s);
  // Equal lengths are required first, which keeps std::equal inside both texts.
  return string.Length() == n && std::equal(s, s + n, string.Data());
}

bool operator==(const OLWString& a, const OLWString& b) {
  return a.Length() == b.Length() && std::equal(a.Data(), a.Data() + a.Length(), b.Data());
}

OLWString operator+(const OLWString& a, const char16_t* b) {
  return OLWString::Concatenate(a.Data(), a.Length(), b, OLWString::CountOf(b));
}

OLWString operator+(const char16_t* a, const OLWString& b) {
  return OLWString::Concatenate(a, OLWString::CountOf(a), b.Data(), b.Length());
}

OLWString operator+(const OLWString& a, const OLWString& b) {
  return OLWString::Concatenate(a.Data(), a.Length(), b.Data(), b.Length());
}

// Width and padding count characters: width 8 with 5 characters adds 3 fill characters, which is 6
// bytes. Any adjustment other than left, internal included, pads in front.
std::ostream& operator<<(std::ostream& stream, const OLWString& string) {
  const std::streamsize width = stream.width(0);
  const std::streamsize padding = width > string.Length() ? width - string.Length() : 0;
  const char16_t fill = static_cast<uint8_t>(stream.fill());
  const bool left = (stream.flags() & std::ios::adjustfield) == std::ios::left;
  auto pad = [&] {
    for (std::streamsize i = 0; i < padding; ++i) WriteChar(stream, fill);
  };
  if (!left) pad();
  for (uint32_t i = 0; i < string.Length(); ++i) WriteChar(stream, string.Data()[i]);
  if (left) pad();
  return stream;
}

std::istream& operator>>(std::istream& stream, OLWString& string) { return string.ReadToken(stream); }

// Folding to upper case matters for the order: '_' (0x5F) sorts after 'A' (0x41) here, but before
// 'a' (0x61) in the comparisons that lower-case. The NUL test follows the difference test, so it
// is reached only when both texts end together.
int OLWideCompareIgnoreCaseN(const char16_t* a, const char16_t* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const char16_t x = plat::towupper(a[i]);
    const char16_t y = plat::towupper(b[i]);
    if (x != y) return Order(x, y);
    if (x == u'\0') return 0;
  }
  return 0;
}

int OLWideCompareIgnoreCase(const char16_t* a, const char16_t* b) {
  return OLWideCompareIgnoreCaseN(a, b, UINT32_MAX);
}
