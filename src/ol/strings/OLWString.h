#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "ol/strings/BasicString.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLStringRep.h"

class OLBinaryFile;
class OLInStream;
class OLOutStream;
class OLWString;
class OLWStringSlice;

namespace ol {

template <>
struct StringTraits<char16_t> {
  static constexpr char16_t kBlank = u' ';
  static char16_t Lower(char16_t c);
  static char16_t Upper(char16_t c);
  // The lowering of operations that fold many characters (the narrow family's counterpart
  // takes its case table once).
  static auto Lowering() { return &Lower; }
  static int Collate(const char16_t* a, const char16_t* b);
  static size_t Transform(char16_t* dst, const char16_t* src, size_t n);
  static OLStringPolicy& Policy() { return OLStringPolicy::Wide(); }
  static OLWStringRep& EmptyRep();
};

}  // namespace ol

// The 16-bit twin of OLCString: UTF-16 characters in a reference-counted copy-on-write
// rep with its own sizing policy and its own shared empty rep. It also converts to and
// from narrow text, through the multibyte conversion of the current locale or by plain
// widening and narrowing of single bytes.
class OLWString : public ol::BasicString<OLWString, char16_t, OLWStringSlice> {
 public:
  // How narrow text becomes wide: the locale's multibyte conversion, or each byte
  // widened as an unsigned 8-bit value.
  enum Widening { multiByte, ascii };

  OLWString() = default;
  OLWString(const char16_t* s);
  OLWString(const char16_t* s, uint32_t n);
  explicit OLWString(char16_t ch);
  // The low 8 bits of ch, as an unsigned value.
  explicit OLWString(char ch);
  OLWString(char16_t ch, uint32_t n);
  OLWString(const OLWStringSlice& slice);
  explicit OLWString(uint32_t capacity);
  OLWString(const char* s, Widening widening);
  OLWString(const char* s, uint32_t n, Widening widening);
  OLWString(const OLCString& s, Widening widening);
  OLWString(const OLWString& other) = default;
  OLWString& operator=(const OLWString& other) = default;
  OLWString& operator=(const char16_t* s) {
    AssignWString(s);
    return *this;
  }
  ~OLWString() = default;

  void AssignWString(const char16_t* s);

  // Characters as unsigned 16-bit values (lower-cased when asked) up to the C string's NUL.
  int CompareWithWString(const char16_t* s, bool ignoreCase = false) const;
  // Exactly: memcmp of the texts in memory order; ignoring case: lower-cased unsigned
  // 16-bit pairs; then the longer string is greater.
  int CompareWithString(const OLWString& other, bool ignoreCase = false) const;

  // Exact: pairs of characters as 32-bit words (first in the low half) and an odd last
  // character, folded into the length with 5-bit rotations. Case-folded: every
  // upper-cased character folded the same way.
  uint32_t Hash(bool ignoreCase = false) const;

  bool ContainsText(const char16_t* text, bool ignoreCase = false) const;

  // The text in the locale's multibyte form, up to its first NUL; empty when a character
  // cannot be converted.
  OLCString MultiByteString() const;
  bool HasOnlyAscii() const;
  // A narrow string of the same length holding the low 8 bits of every character.
  OLCString AsciiBytes() const;

  // The length, then the 16-bit characters (never a counted run).
  void SaveToStream(OLOutStream& stream) const;
  // A length that cannot be read, or characters that do not all arrive, leave the
  // string unchanged and the stream failed.
  void RestoreFromStream(OLInStream& stream);
  // A 4-byte length, then the 16-bit characters. False when a write fails.
  bool SaveToFile(OLBinaryFile& file) const;
  // False, with the string unchanged, when the length or the characters cannot be read.
  [[nodiscard]] bool RestoreFromFile(OLBinaryFile& file);

  // Readers of old-style byte streams carrying two bytes per character, low byte first.
  // A short read sets the stream's fail state and ends the text.
  std::istream& ReadToEnd(std::istream& stream);
  std::istream& ReadToDelim(std::istream& stream, char16_t delimiter = u'\n', bool skipWhite = false);
  std::istream& ReadLine(std::istream& stream, bool skipWhite = false);
  std::istream& ReadString(std::istream& stream);
  std::istream& ReadToken(std::istream& stream);

 private:
  // Appends one character read from a stream, growing a full rep by the buffer growth
  // rule or, for tokens, by the policy's increment. False when the rep cannot grow.
  bool AppendRead(char16_t ch, bool byIncrement);
  void InitWidened(const char* s, uint32_t n, Widening widening);
};

bool operator==(const OLWString& string, const char16_t* s);
bool operator==(const OLWString& a, const OLWString& b);
OLWString operator+(const OLWString& a, const char16_t* b);
OLWString operator+(const char16_t* a, const OLWString& b);
OLWString operator+(const OLWString& a, const OLWString& b);

// Writes every character; a field width beyond the length adds fill characters before
// the text, or after it when the stream is left-adjusted. The width is reset.
std::ostream& operator<<(std::ostream& stream, const OLWString& string);
// ReadToken.
std::istream& operator>>(std::istream& stream, OLWString& string);

// Compare NUL-terminated wide texts after upper-casing both: -1 or 1 at the first
// difference (unsigned 16-bit order), 0 when equal. A text that ends first is the
// smaller one. The N form looks at no more than n characters.
int OLWideCompareIgnoreCase(const char16_t* a, const char16_t* b);
int OLWideCompareIgnoreCaseN(const char16_t* a, const char16_t* b, uint32_t n);

#include "ol/strings/OLWStringSlice.h"
