#pragma once
// Reading a stored string's characters safely: a stored length comes from outside, so
// the characters are read in bounded chunks into zeroed scratch space and the string is
// changed only when all of them have arrived. A length that the data cannot back never
// leads to a large allocation, and a failed read leaves the string as it was.

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLStreamState.h"

namespace ol::string_persistence {

// Characters read per chunk; the scratch space grows only as data actually arrives.
inline constexpr uint32_t kChunk = 64 * 1024;

// The longest text read in one piece (a counted run, whose format reads it whole).
inline constexpr uint32_t kMaximumCountedLength = 16 * 1024 * 1024;

inline constexpr int kFailBit = 2;

inline void Fail(OLStreamState& stream) { stream.SetState(stream.State() | kFailBit); }

// Reads `length` characters with read(destination, n) -> bool, chunk by chunk, into
// `text`; false as soon as one chunk fails.
template <class Char, class Read>
bool ReadChunked(uint32_t length, std::basic_string<Char>& text, Read read) {
  text.clear();
  for (uint32_t done = 0; done < length;) {
    const uint32_t n = std::min(kChunk, length - done);
    text.resize(size_t{done} + n);
    if (!read(text.data() + done, n)) return false;
    done += n;
  }
  return true;
}

// Gives the string exactly the characters read.
template <class String, class Char>
void Store(String& string, const std::basic_string<Char>& text) {
  const uint32_t length = static_cast<uint32_t>(text.size());
  string.ClearAndReserve(length);
  if (length != 0) string.Append(text.data(), length);
}

// A string in a binary file: its length, then its characters.
template <class String>
bool SaveToFile(const String& string, OLBinaryFile& file) {
  return file.WriteValue(string.Length()) &&
         (string.Length() == 0 || file.WriteValues(string.Data(), string.Length()));
}

// Reads what SaveToFile wrote; on failure the string keeps its old text.
template <class String>
[[nodiscard]] bool RestoreFromFile(String& string, OLBinaryFile& file) {
  using Char = std::remove_cv_t<std::remove_pointer_t<decltype(string.Data())>>;
  uint32_t length = 0;
  if (!file.ReadValue(length)) return false;
  std::basic_string<Char> text;
  if (!ReadChunked(length, text, [&file](Char* to, uint32_t n) { return file.ReadValues(to, n); }))
    return false;
  Store(string, text);
  return true;
}

}  // namespace ol::string_persistence
