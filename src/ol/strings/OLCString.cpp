/*
 * Implements the narrow string on top of its BasicString base: building, comparing, hashing,
 * searching, saving and joining text whose length is stored, so embedded NULs count as characters.
 * The helpers at the top do the byte work, in words where they can, and the members hand them
 * Data() and Length(). Case-blind work fetches the current case table once per operation. Pattern
 * searches go to OLPattern, while stream and file restoring shares the persistence helpers.
 */
#include "ol/strings/OLCString.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "ol/strings/OLPattern.h"
#include "ol/strings/StringHash.h"
#include "ol/strings/StringPersistence.h"
#include "platform/text/CRuntimeText.h"
#include "platform/text/NarrowCaseTable.h"

namespace {

// Set up at compile time, so strings built during the static initialisation of other files can
// already use it.
constinit OLEmptyStringRep<char> emptyRep;

// Whether plain char is signed depends on the platform; the cast fixes the order, with 0xE9
// counting as -23.
int8_t Signed(char c) { return static_cast<int8_t>(c); }

uint8_t Unsigned(char c) { return static_cast<uint8_t>(c); }

// Four folds at once: Fold(Fold(Fold(Fold(hash, a), b), c), d) written out, since a
// rotation distributes over xor. The four values no longer wait on each other.
uint32_t FoldFour(uint32_t hash, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Each value is rotated by 5 for every fold that comes after it: a has three to go, hence 15,
  // and the old hash has four, hence 20.
  return std::rotl(hash, 20) ^ std::rotl(a, 15) ^ std::rotl(b, 10) ^ std::rotl(c, 5) ^ d;
}

uint32_t LittleEndianWord(const char* at) {
  // Built from single bytes, so the result is the same on any byte order and needs no alignment:
  // "abcd" gives 0x64636261.
  return uint32_t{Unsigned(at[0])} | uint32_t{Unsigned(at[1])} << 8 |
         uint32_t{Unsigned(at[2])} << 16 | uint32_t{Unsigned(at[3])} << 24;
}

uint64_t EightBytes(const char* at) {
  uint64_t bytes = 0;
  // The copy allows any alignment. Byte order does not matter, as the words are only tested byte
  // by byte and for equality.
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

// Multiplying by a value below 0x100 repeats it in all eight bytes.
constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x80 * kEachByte;

// Eight ASCII bytes with A-Z lowered. Adding to bytes below 0x80 sets a byte's high bit
// exactly when it reaches the bound, and never carries into the next byte.
uint64_t LowerAscii(uint64_t bytes) {
  // Adds 0x3F to each byte: 'A' (0x41) becomes 0x80, while '@' stays at 0x7F.
  const uint64_t fromA = bytes + (0x80 - 'A') * kEachByte;
  // Adds 0x25 to each byte: 'Z' (0x5A) stays at 0x7F, while '[' becomes 0x80.
  const uint64_t pastZ = bytes + (0x80 - 'Z' - 1) * kEachByte;
  // A high bit left here marks a capital; shifted right by two it is 0x20, which turns 0x41 into
  // 0x61.
  return bytes | ((fromA & ~pastZ & kHighBits) >> 2);
}

// Case-blind three-way comparison of n characters: the first pair whose lowered signed
// 8-bit values differ decides. Runs of eight ASCII bytes that are equal once lowered are
// passed a word at a time where the table lowers ASCII as ASCII.
int CompareFolded(const char* a, const char* b, uint32_t n, const plat::NarrowCaseTable& table) {
  auto compareBytes = [&table](const char* x, const char* y, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const int8_t mine = Signed(static_cast<char>(table.Lower(Unsigned(x[i]))));
      const int8_t theirs = Signed(static_cast<char>(table.Lower(Unsigned(y[i]))));
      if (mine != theirs) return mine > theirs ? 1 : -1;
    }
    return 0;
  };
  uint32_t i = 0;
  if (table.MapsAsciiAsAscii()) {
    // Since i never passes n, the subtraction cannot wrap, whereas i + 8 could for a very large n.
    for (; n - i >= 8; i += 8) {
      const uint64_t x = EightBytes(a + i);
      const uint64_t y = EightBytes(b + i);
      if (((x | y) & kHighBits) == 0 && LowerAscii(x) == LowerAscii(y)) continue;
      // Reached for words with a non-ASCII byte as well as for unequal ones, so the bytes may
      // still fold equal; the loop then goes on.
      if (int difference = compareBytes(a + i, b + i, 8)) return difference;
    }
  }
  // Takes the last 0 to 7 characters, or the whole text when the table rules out the word path.
  return compareBytes(a + i, b + i, n - i);
}

uint32_t HashExact(const char* text, uint32_t length) {
  uint32_t hash = length;
  // The part made of full words: a length of 7 gives 4, leaving three characters for the
  // remainder.
  const uint32_t whole = length / 4 * 4;
  uint32_t i = 0;
  for (; whole - i >= 16; i += 16) {
    hash = FoldFour(hash, LittleEndianWord(text + i), LittleEndianWord(text + i + 4),
                    LittleEndianWord(text + i + 8), LittleEndianWord(text + i + 12));
  }
  for (; i < whole; i += 4) hash = ol::string_hash::Fold(hash, LittleEndianWord(text + i));
  if (whole == length) return hash;
  uint32_t rest = 0;
  // The first character ends up highest, unlike in the words: "ab" gives 0x6162. Sign extension
  // makes 0xE9 set every bit above it too, so zero extension would change the hashes of such
  // texts.
  for (i = whole; i < length; ++i) rest = rest << 8 | static_cast<uint32_t>(int32_t{Signed(text[i])});
  return ol::string_hash::Fold(hash, rest);
}

// Folds one character at a time instead of four-byte words, so exact and folded hashes are not
// interchangeable, even for text without letters.
uint32_t HashFolded(const char* text, uint32_t length) {
  const plat::NarrowCaseTable& table = plat::NarrowCaseTable::Current();
  auto upper = [&table, text](uint32_t i) { return uint32_t{table.Upper(Unsigned(text[i]))}; };
  uint32_t hash = length;
  uint32_t i = 0;
  for (; length - i >= 4; i += 4) hash = FoldFour(hash, upper(i), upper(i + 1), upper(i + 2), upper(i + 3));
  for (; i < length; ++i) hash = ol::string_hash::Fold(hash, upper(i));
  return hash;
}

}  // namespace

// The C character functions are defined for 0 to 255, and a plain char above 0x7F may be negative.
char ol::StringTraits<char>::Lower(char c) { return static_cast<char>(plat::tolower(Unsigned(c))); }

char ol::StringTraits<char>::Upper(char c) { return static_cast<char>(plat::toupper(Unsigned(c))); }

int ol::StringTraits<char>::Collate(const char* a, const char* b) { return plat::strcoll(a, b); }

size_t ol::StringTraits<char>::Transform(char* dst, const char* src, size_t n) {
  return plat::strxfrm(dst, src, n);
}

OLCStringRep& ol::StringTraits<char>::EmptyRep() { return emptyRep.rep; }

OLCString::OLCString(const char* s) : OLCString(s, CountOf(s)) {}

OLCString::OLCString(const char* s, uint32_t n) : BasicString(s, n) {}

OLCString::OLCString(char ch) { InitFrom(&ch, 1, AdjustCapacity(1)); }

OLCString::OLCString(char ch, uint32_t n) {
  // Starts empty with room for n characters, which the append then fills.
  InitFrom(nullptr, 0, n);
  AppendChars(ch, n);
}

OLCString::OLCString(const OLCStringSlice& slice) {
  const uint32_t n = slice.VisibleLength();
  InitFrom(slice.Data(), n, AdjustCapacity(n));
}

OLCString::OLCString(uint32_t capacity) { InitFrom(nullptr, 0, capacity); }

void OLCString::AssignCString(const char* s) {
  const uint32_t n = CountOf(s);
  if (n != 0) {
    ReplaceRange(0, Length(), s, n);
  } else if (IsShared()) {
    // Setting the length in a shared rep would empty the other strings that use it.
    AdoptText(NewRep(0, 0));
  } else {
    SetRepLength(0);
  }
}

int OLCString::CompareWithCString(const char* s, bool ignoreCase) const {
  if (s == nullptr) s = "";
  const uint32_t length = Length();
  const char* text = Data();
  const auto lower = ol::StringTraits<char>::Lowering();
  for (uint32_t i = 0;; ++i) {
    // The C string's end is tested first, so "a\0b" is greater than "a", and equal lengths give 0.
    if (s[i] == '\0') return i < length ? 1 : 0;
    if (i >= length) return -1;
    // As signed values, 0xE9 sorts before 'a' here, while memcmp in CompareWithString puts it
    // after.
    const int8_t mine = Signed(ignoreCase ? lower(text[i]) : text[i]);
    const int8_t theirs = Signed(ignoreCase ? lower(s[i]) : s[i]);
    if (mine != theirs) return mine > theirs ? 1 : -1;
  }
}

int OLCString::CompareFoldedWithString(const OLCString& other) const {
  const uint32_t common = std::min(Length(), other.Length());
  if (int difference = CompareFolded(Data(), other.Data(), common, plat::NarrowCaseTable::Current())) {
    return difference;
  }
  return OrderOfLengths(other);
}

uint32_t OLCString::Hash(bool ignoreCase) const {
  return ignoreCase ? HashFolded(Data(), Length()) : HashExact(Data(), Length());
}

uint32_t OLCString::IndexOfPattern(const OLPattern& pattern, uint32_t& length,
                                   uint32_t start) const {
  // Index zeroes length before searching, so a miss leaves 0. A pattern whose status is not usable
  // raises a logic error instead.
  return pattern.Index(*this, length, start);
}

OLCStringSlice OLCString::MatchSlice(const OLPattern& pattern) {
  return MatchSliceFrom(pattern, 0);
}

OLCStringSlice OLCString::MatchSliceFrom(const OLPattern& pattern, uint32_t start) {
  uint32_t length = 0;
  const uint32_t at = IndexOfPattern(pattern, length, start);
  // An empty match is still a match: "x*" on "abc" gives a slice of length 0 at index 0, not the
  // null slice.
  return at == OL_NPOS ? OLCStringSlice() : OLCStringSlice(*this, at, length);
}

bool OLCString::IsAscii() const {
  return std::none_of(Data(), Data() + Length(), [](char c) { return Unsigned(c) > 0x7F; });
}

int32_t OLCString::MultiByteLength() const {
  // Puts the multibyte decoder back in its initial shift state, so an earlier call cannot affect
  // the count.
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
  // A last character that took in the closing NUL has moved pos past the length.
  return pos > length ? -1 : count;
}

void OLCString::SaveToStream(OLOutStream& stream) const {
  stream.Put(Length());
  if (stream.Version() != 0) {
    stream.PutCountedChars(Data(), Length());
  } else {
    stream.PutArray(Data(), Length());
  }
}

void OLCString::RestoreFromStream(OLInStream& stream) {
  namespace persistence = ol::string_persistence;
  uint32_t length = 0;
  stream.Get(length);
  // The stream has already failed here, so there is nothing more to mark.
  if (!stream.IsGood()) return;
  std::string text;
  if (stream.Version() != 0) {
    // The counted run is read whole, so its size is bounded before anything is taken.
    if (length >= persistence::kMaximumCountedLength) return persistence::Fail(stream);
    // The run repeats the length: a run of another size is damaged data.
    text.assign(size_t{length} + 1, '\0');
    stream.GetCountedChars(text.data(), text.size());
    // Only a good stream is checked for size; a failed read falls through to the common check
    // below.
    if (stream.IsGood() && stream.CountedCharsStored() != length) return persistence::Fail(stream);
    // Drops the one extra character the buffer was given.
    text.resize(length);
  } else {
    persistence::ReadChunked(length, text, [&stream](char* to, uint32_t n) {
      stream.GetArray(to, n);
      // Tells the chunked reader whether this piece arrived.
      return stream.IsGood();
    });
  }
  if (!stream.IsGood()) return persistence::Fail(stream);
  // The string is first touched here, after all checks, so each earlier return leaves it
  // unchanged.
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
  // A null s counts as length 0, and the n test keeps it away from memcmp. Comparing lengths first
  // makes "a\0b" differ from "a".
  return string.Length() == n && (n == 0 || std::memcmp(string.Data(), s, n) == 0);
}

bool operator==(const OLCString& a, const OLCString& b) {
  return a.Length() == b.Length() && std::memcmp(a.Data(), b.Data(), a.Length()) == 0;
}

OLCString operator+(const OLCString& a, const char* b) {
  // Lengths are passed along, so NULs inside a are kept, while b ends at its first NUL.
  return OLCString::Concatenate(a.Data(), a.Length(), b, OLCString::CountOf(b));
}

OLCString operator+(const char* a, const OLCString& b) {
  return OLCString::Concatenate(a, OLCString::CountOf(a), b.Data(), b.Length());
}

OLCString operator+(const OLCString& a, const OLCString& b) {
  return OLCString::Concatenate(a.Data(), a.Length(), b.Data(), b.Length());
}
