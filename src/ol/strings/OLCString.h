#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ol/strings/BasicString.h"
#include "ol/strings/OLStringRep.h"
#include "platform/text/NarrowCaseTable.h"

class OLBinaryFile;
class OLCString;
class OLCStringSlice;
class OLInStream;
class OLOutStream;
class OLPattern;

namespace ol {

template <>
struct StringTraits<char> {
  static constexpr char kBlank = ' ';
  static char Lower(char c);
  static char Upper(char c);
  // Lowers characters through the case table current when it is called, for operations
  // that fold many characters: the table is looked up once, not once per character.
  static auto Lowering() {
    const plat::NarrowCaseTable& table = plat::NarrowCaseTable::Current();
    return [&table](char c) { return static_cast<char>(table.Lower(static_cast<uint8_t>(c))); };
  }
  static int Collate(const char* a, const char* b);
  static size_t Transform(char* dst, const char* src, size_t n);
  static OLStringPolicy& Policy() { return OLStringPolicy::Narrow(); }
  static OLCStringRep& EmptyRep();
};

}  // namespace ol

// A narrow (8-bit) string whose characters live in a reference-counted rep that copies
// share until one of them changes. Embedded NULs are allowed; the text always ends with
// a NUL, so Data() is usable as a C string.
class OLCString : public ol::BasicString<OLCString, char, OLCStringSlice> {
 public:
  OLCString() = default;
  // capacity = length = strlen(s) (a null pointer gives the empty string).
  OLCString(const char* s);
  // capacity = length = n, NULs included.
  OLCString(const char* s, uint32_t n);
  // One character in a rep of the initial capacity.
  explicit OLCString(char ch);
  // n copies of ch, capacity = n.
  OLCString(char ch, uint32_t n);
  OLCString(const OLCStringSlice& slice);
  // An empty string with room for `capacity` characters.
  explicit OLCString(uint32_t capacity);
  OLCString(const OLCString& other) = default;
  OLCString& operator=(const OLCString& other) = default;
  OLCString& operator=(const char* s) {
    AssignCString(s);
    return *this;
  }
  ~OLCString() = default;

  // An empty text keeps an unshared rep (length 0) and swaps a shared one for the shared
  // empty rep; any other text replaces the whole string.
  void AssignCString(const char* s);

  // Three-way comparison with a C string: characters as signed 8-bit values (folded to
  // lower case when asked) up to the C string's NUL.
  int CompareWithCString(const char* s, bool ignoreCase = false) const;
  // Three-way comparison with another string: unsigned bytes (memcmp's own result) or,
  // ignoring case, lower-cased signed 8-bit values; then the longer string is greater.
  // The exact comparison is inline: it is memcmp and a length test.
  int CompareWithString(const OLCString& other, bool ignoreCase = false) const {
    if (ignoreCase) return CompareFoldedWithString(other);
    const uint32_t common = std::min(Length(), other.Length());
    if (common != 0) {
      if (int difference = std::memcmp(Data(), other.Data(), common)) return difference;
    }
    return OrderOfLengths(other);
  }

  // Exact: 4-byte little-endian words and a sign-extended remainder folded into the
  // length with 5-bit rotations. Case-folded: every upper-cased byte folded the same way.
  uint32_t Hash(bool ignoreCase = false) const;

  // The first match of the pattern at or after start: its index, OL_NPOS when there is
  // none, and its length.
  uint32_t IndexOfPattern(const OLPattern& pattern, uint32_t& length, uint32_t start = 0) const;
  // The slice of the first match of the pattern, or the null slice.
  OLCStringSlice MatchSlice(const OLPattern& pattern);
  OLCStringSlice MatchSliceFrom(const OLPattern& pattern, uint32_t start);

  bool IsAscii() const;
  // The number of multibyte characters up to the length or the first NUL; -1 for an
  // invalid sequence or one that runs past the length.
  int32_t MultiByteLength() const;

  // The length, then the characters: as a counted run when the stream's version flag is
  // set (so a binary stream carries the length twice), else as a plain array.
  void SaveToStream(OLOutStream& stream) const;
  // A length that cannot be read, or characters that do not all arrive, leave the
  // string unchanged and the stream failed.
  void RestoreFromStream(OLInStream& stream);
  // A 4-byte length, then the characters without a NUL. False when a write fails.
  bool SaveToFile(OLBinaryFile& file) const;
  // False, with the string unchanged, when the length or the characters cannot be read.
  [[nodiscard]] bool RestoreFromFile(OLBinaryFile& file);

 private:
  int CompareFoldedWithString(const OLCString& other) const;
  // The order of two texts whose common part is equal: the longer is greater.
  int OrderOfLengths(const OLCString& other) const {
    if (Length() == other.Length()) return 0;
    return Length() > other.Length() ? 1 : -1;
  }
};

bool operator==(const OLCString& string, const char* s);
bool operator==(const OLCString& a, const OLCString& b);
OLCString operator+(const OLCString& a, const char* b);
OLCString operator+(const char* a, const OLCString& b);
OLCString operator+(const OLCString& a, const OLCString& b);

#include "ol/strings/OLCStringSlice.h"
