// Compiles a pattern from the input and searches the rest of the input with it from
// several start positions. Input: byte 0 the pattern's length, then the pattern, then
// the text. A match must lie inside the text; a pattern that did not compile must
// raise [BADRE] when used and find nothing.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLPattern.h"

namespace {

void WriteSeeds() {
  const char* cases[][2] = {
      {"Microsoft [A-Z,a-z]+ - ", "Microsoft Word - letter.doc"},
      {"a*b", "xxaab"},
      {"b*", "aaa"},
      {"$", "abc"},
      {"a?ab", "ab"},
      {"^x.[^a-c]\\x41\\101\\^A+", "xyzAA\x01\x01"},
      {"[]", "abc"},
      {"a**", "aaa"},
      {"[z-a-]*\\n\\t\\s$", "zz-\n\t "},
      {".*b.*c+d?$", "abbcccd"},
  };
  for (const auto& c : cases) {
    fuzz::Bytes seed{static_cast<uint8_t>(std::strlen(c[0]))};
    seed.insert(seed.end(), c[0], c[0] + std::strlen(c[0]));
    seed.insert(seed.end(), c[1], c[1] + std::strlen(c[1]));
    fuzz::WriteSeed(seed);
  }
}

void Search(const OLPattern& pattern, const OLCString& text, bool usable) {
  const uint32_t n = text.Length();
  for (uint32_t start : {0u, 1u, n / 2, n, n + 1}) {
    fuzz::ClearErrors();
    uint32_t length = 99;
    const uint32_t at = pattern.Index(text, length, start);
    if (!usable && fuzz::RaisedErrors().empty()) fuzz::Report("a pattern that did not compile searched without [BADRE]");
    if (at == OL_NPOS) {
      if (length != 0) fuzz::Report("no match but a non-zero length");
      continue;
    }
    if (!usable) fuzz::Report("a pattern that did not compile found a match");
    if (at < start || at > n || length > n - at) fuzz::Report("a match outside the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t patternLength = std::min<size_t>(data[0], size - 1);
  const OLCString patternText(reinterpret_cast<const char*>(data + 1), static_cast<uint32_t>(patternLength));
  const OLCString text(reinterpret_cast<const char*>(data + 1 + patternLength),
                       static_cast<uint32_t>(size - 1 - patternLength));
  OLPattern pattern(patternText);
  OLPattern copy(pattern);
  const bool usable = copy.Status() == OLPattern::usable;
  Search(pattern, text, usable);
  return 0;
}
