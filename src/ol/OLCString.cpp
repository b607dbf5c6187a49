/*
 * Implements construction, comparison, hashing, pattern search and persistence of a narrow string
 * whose representation can be shared between strings. Lengths are counted, so a text may hold
 * NULs, while the functions that take a C string stop at its first one. Case folding, collation
 * and multibyte counting go through the C runtime and so depend on its locale. Both restore and
 * save choose their layout by the stream's version.
 */
#include "ol/OLCString.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ol/OLBinaryFile.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"
#include "ol/OLPattern.h"
#include "ol/StringPersistence.h"
#include "platform/CRuntimeText.h"

namespace {

// Initialized at compile time, so strings built during the static initialization of other files
// can already use it.
constinit OLEmptyStringRep<char> emptyRep;

int8_t Signed(char c) { return static_cast<int8_t>(c); }

uint8_t Unsigned(char c) { return static_cast<uint8_t>(c); }

// The result is signed whatever the platform's plain char is, so bytes from 0x80 up compare below
// ASCII: 0xE9 becomes -23, less than 'a' at 97.
int8_t Folded(char c, bool ignoreCase) {
  return Signed(ignoreCase ? ol::StringTraits<char>::Lower(c) : c);
}

// The rotation makes the order of the folded values matter, so the same values in another order
// generally hash differently.
uint32_t Fold(uint32_t hash, uint32_t value) { return std::rotl(hash, 5) ^ value; }

}  // namespace

// The C function accepts only unsigned char values and EOF; a negative char passed directly would
// be out of its range.
char ol::StringTraits<char>::Lower(char c) { return static_cast<char>(plat::tolower(Unsigned(c))); }

char ol::StringTraits<char>::Upper(char c) { return static_cast<char>(plat::toupper(Unsigned(c))); }

int ol::StringTraits<char>::Collate(const char* a, const char* b) { return plat::strcoll(a, b); }

size_t ol::StringTraits<char>::Transform(char* dst, const char* src, size_t n) {
  return plat::strxfrm(dst, src, n);
}

OLCStringRep& ol::StringTraits<char>::EmptyRep() { return emptyRep.rep; }

OLCString::OLCString(const char* s) : OLCString(s, CountOf(s)) {}

OLCString::OLCString(const char* s, uint32_t n) {
  if (s == nullptr) n = 0;
  InitFrom(s, n, n);
}

OLCString::OLCString(char ch) { InitFrom(&ch, 1, AdjustCapacity(1)); }

OLCString::OLCString(char ch, uint32_t n) {
  InitFrom(nullptr, 0, n);
  AppendChars(ch, n);
}

OLCString::OLCString(const OLCStringSlice& slice) {
  const uint32_t n = slice.VisibleLength();
  InitFrom(slice.Data(), n, AdjustCapacity(n));
}

OLCString::OLCString(uint32_t capacity) { InitFrom(nullptr, 0, capacity); }

// For an empty text, a shared representation is replaced by a new one, because setting its length
// to 0 would empty the other strings that use it. An unshared one is kept and just shortened.
void OLCString::AssignCString(const char* s) {
  const uint32_t n = CountOf(s);
  if (n != 0) {
    ReplaceRange(0, Length(), s, n);
  } else if (IsShared()) {
    AdoptText(NewRep(0, 0));
  } else {
    SetRepLength(0);
  }
}

// A null s counts as empty. The end of s is tested before the end of this string, so "ab" gives 1
// against "a", -1 against "abc" and 0 against "ab".
int OLCString::CompareWithCString(const char* s, bool ignoreCase) const {
  if (s == nullptr) s = "";
  const uint32_t length = Length();
  const char* text = Data();
  for (uint32_t i = 0;; ++i) {
    if (s[i] == '\0') return i < length ? 1 : 0;
    if (i >= length) return -1;
    const int8_t mine = Folded(text[i], ignoreCase);
    const int8_t theirs = Folded(s[i], ignoreCase);
    if (mine != theirs) return mine > theirs ? 1 : -1;
  }
}

int OLCString::CompareWithString(const OLCString& other, bool ignoreCase) const {
  const uint32_t common = std::min(Length(), other.Length());
  if (!ignoreCase) {
    if (common != 0) {
      // Only the sign of the result has a meaning; memcmp's value is passed on as it is.
      if (int difference = std::memcmp(Data(), other.Data(), common)) return difference;
    }
  } else {
    for (uint32_t i = 0; i < common; ++i) {
      const int8_t mine = Folded(Data()[i], true);
      const int8_t theirs = Folded(other.Data()[i], true);
      if (mine != theirs) return mine > theirs ? 1 : -1;
    }
  }
  // With an equal common part the shorter string comes first.
  if (Length() == other.Length()) return 0;
  return Length() > other.Length() ? 1 : -1;
}

// The length seeds the hash. Ignoring case folds one uppercased byte at a time, otherwise four
// bytes at a time, so the two modes give unrelated values for one text and must not be mixed in a
// table. For "abc" with case, 3 rotated by 5 is 0x60, and folding in 0x616263 gives 0x616203.
uint32_t OLCString::Hash(bool ignoreCase) const {
  const uint32_t length = Length();
  const char* text = Data();
  uint32_t hash = length;
  if (ignoreCase) {
    for (uint32_t i = 0; i < length; ++i) {
      hash = Fold(hash, Unsigned(ol::StringTraits<char>::Upper(text[i])));
    }
    return hash;
  }
  const uint32_t whole = length / 4 * 4;
  for (uint32_t i = 0; i < whole; i += 4) {
    // Built by shifts, first byte lowest, so the hash does not depend on the machine's byte order
    // or on alignment.
    const uint32_t word = uint32_t{Unsigned(text[i])} | uint32_t{Unsigned(text[i + 1])} << 8 |
                          uint32_t{Unsigned(text[i + 2])} << 16 |
                          uint32_t{Unsigned(text[i + 3])} << 24;
    hash = Fold(hash, word);
  }
  if (whole == length) return hash;
  uint32_t rest = 0;
  for (uint32_t i = whole; i < length; ++i) {
    // The last one to three bytes are gathered with the first one highest, the reverse of the
    // words above, and each is sign-extended: 0xE9 enters as 0xFFFFFFE9.
    rest = rest << 8 | static_cast<uint32_t>(int32_t{Signed(text[i])});
  }
  return Fold(hash, rest);
}

uint32_t OLCString::IndexOfPattern(const OLPattern& pattern, uint32_t& length,
                                   uint32_t start) const {
  return pattern.Index(*this, length, start);
}

OLCStringSlice OLCString::MatchSlice(const OLPattern& pattern) {
  return MatchSliceFrom(pattern, 0);
}

OLCStringSlice OLCString::MatchSliceFrom(const OLPattern& pattern, uint32_t start) {
  uint32_t length = 0;
  const uint32_t at = IndexOfPattern(pattern, length, start);
  return at == OL_NPOS ? OLCStringSlice() : OLCStringSlice(*this, at, length);
}

bool OLCString::IsAscii() const {
  return std::none_of(Data(), Data() + Length(), [](char c) { return Unsigned(c) > 0x7F; });
}

// Counts the characters up to the first NUL or the end; -1 when a byte sequence is invalid or
// incomplete in the current locale.
int32_t OLCString::MultiByteLength() const {
  // A call with null resets the conversion state that mblen keeps between calls.
  plat::mblen(nullptr, 0);
  const uint32_t length = Length();
  const char* text = Data();
  const size_t maximum = static_cast<size_t>(plat::MbCurMax());
  int32_t count = 0;
  uint64_t pos = 0;
  while (pos < length && text[pos] != '\0') {
    // The text is NUL-terminated, so a character cut by the end stops at that NUL.
    const int bytes = plat::mblen(text + pos, maximum);
    if (bytes <= 0) return -1;
    ++count;
    pos += static_cast<uint64_t>(bytes);
  }
  return pos > length ? -1 : count;
}

// Writes the length, then the bytes: as a counted run for a nonzero stream version, as a bare
// array for version 0. RestoreFromStream must branch in the same way.
void OLCString::SaveToStream(OLOutStream& stream) const {
  stream.Put(Length());
  if (stream.Version() != 0) {
    stream.PutCountedChars(Data(), Length());
  } else {
    stream.PutArray(Data(), Length());
  }
}

// The text is collected in a local and stored only at the end, so a failed or damaged read leaves
// this string as it was.
void OLCString::RestoreFromStream(OLInStream& stream) {
  namespace persistence = ol::string_persistence;
  uint32_t length = 0;
  stream.Get(length);
  if (!stream.IsGood()) return;
  std::string text;
  if (stream.Version() != 0) {
    // The counted run is read whole, so its size is bounded before anything is taken.
    if (length >= persistence::kMaximumCountedLength) return persistence::Fail(stream);
    // The run repeats the length: a run of another size is damaged data.
    text.assign(size_t{length} + 1, '\0');
    stream.GetCountedChars(text.data(), text.size());
    if (stream.IsGood() && stream.CountedCharsStored() != length) return persistence::Fail(stream);
    text.resize(length);
  } else {
    persistence::ReadChunked(length, text, [&stream](char* to, uint32_t n) {
      stream.GetArray(to, n);
      return stream.IsGood();
    });
  }
  if (!stream.IsGood()) return persistence::Fail(stream);
  persistence::Store(*this, text);
}

bool OLCString::SaveToFile(OLBinaryFile& file) const {
  return ol::string_persistence::SaveToFile(*this, file);
}

bool OLCString::RestoreFromFile(OLBinaryFile& file) {
  return ol::string_persistence::RestoreFromFile(*this, file);
}

bool operator==(const OLCString& string, const char* s) {
  const uint32_t n = OLCString::CountOf(s);
  // The length test comes first, so memcmp never reads past either text, and for n = 0 it is not
  // called at all.
  return string.Length() == n && (n == 0 || std::memcmp(string.Data(), s, n) == 0);
}

bool operator==(const OLCString& a, const OLCString& b) {
  return a.Length() == b.Length() && std::memcmp(a.Data(), b.Data(), a.Length()) == 0;
}

OLCString operator+(const OLCString& a, const char* b) {
  return OLCString::Concatenate(a.Data(), a.Length(), b, OLCString::CountOf(b));
}

OLCString operator+(const char* a, const OLCString& b) {
  return OLCString::Concatenate(a, OLCString::CountOf(a), b.Data(), b.Length());
}

OLCString operator+(const OLCString& a, const OLCString& b) {
  return OLCString::Concatenate(a.Data(), a.Length(), b.Data(), b.Length());
}
