/*
 * Converts text between UTF-16 and code pages by running iconv over byte strings. UTF-16 is always
 * handled as little-endian bytes, packed and unpacked here, so the host's byte order does not
 * matter. The public functions differ in the encoding they name and in whether bad input stops the
 * conversion or is replaced by '?'.
 */
#include "platform/TextConversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

// Code page 1252 becomes "CP1252"; 65001 needs its own name.
std::string IconvName(UINT codePage) {
  if (codePage == kCodePageUtf8) return "UTF-8";
  return "CP" + std::to_string(codePage);
}

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open signals failure with -1, not null. Callers check this before Run, which uses the
  // descriptor unchecked.
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; `onInvalid` is called at each invalid or unconvertible input
  // position with the remaining input, and answers how many input bytes to skip (0 to
  // stop with failure) after appending its replacement to `out`.
  template <class OnInvalid>
  bool Run(std::string_view in, std::string& out, OnInvalid onInvalid) {
    // iconv takes a non-const pointer but does not write to the input.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      // Appended before the result is checked, since iconv may have converted part of the input
      // before it stopped.
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      // The buffer was merely full; the next round goes on from where src now stands.
      if (errno == E2BIG) continue;
      size_t skip = onInvalid(std::string_view(src, srcLeft), out);
      // A skip beyond the remaining input would wrap srcLeft round to a huge count.
      if (skip == 0 || skip > srcLeft) return false;
      src += skip;
      srcLeft -= skip;
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // A null input makes iconv write any closing shift sequence that a stateful encoding needs.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

std::u16string Utf16FromBytes(const std::string& bytes) {
  // An odd last byte is dropped by the division.
  std::u16string result(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    result[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return result;
}

std::string BytesFromUtf16(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

// Bytes of the UTF-16LE unit (or surrogate pair) at the front of `rest`.
size_t Utf16UnitBytes(std::string_view rest) {
  if (rest.size() >= 4) {
    unsigned high = static_cast<uint8_t>(rest[0]) | (static_cast<uint8_t>(rest[1]) << 8);
    unsigned low = static_cast<uint8_t>(rest[2]) | (static_cast<uint8_t>(rest[3]) << 8);
    if (high >= 0xD800 && high < 0xDC00 && low >= 0xDC00 && low < 0xE000) return 4;
  }
  return 2;
}

// Strict mode stops at the first fault, yet out still receives what was converted before it.
// Lenient mode replaces one byte at a time, so a UTF-8 sequence cut short after E2 82 gives two
// question marks.
bool ToUtf16(const std::string& from, std::string_view in, std::u16string& out, bool lenient) {
  Converter converter("UTF-16LE", from);
  std::string bytes;
  bool ok = converter.valid() &&
            converter.Run(in, bytes, [lenient](std::string_view, std::string& o) -> size_t {
              if (!lenient) return 0;
              // The two bytes 3F 00 are '?' in UTF-16LE; the length is explicit because of the
              // NUL.
              o.append("?\0", 2);
              return 1;
            });
  out = Utf16FromBytes(bytes);
  return ok;
}

bool FromUtf16(const std::string& to, std::u16string_view in, std::string& out,
               bool* usedDefault) {
  // A byte string in little-endian order, independent of the host.
  std::string source = BytesFromUtf16(in);
  Converter converter(to, "UTF-16LE");
  out.clear();
  if (!converter.valid()) return false;
  // The handler always skips 2 or 4 bytes, so replacement never stops the run. An unconvertible
  // pair such as D83D DE00 is skipped whole and gives one '?', not two.
  return converter.Run(source, out, [usedDefault](std::string_view rest, std::string& o) {
    o.push_back('?');
    if (usedDefault) *usedDefault = true;
    return Utf16UnitBytes(rest);
  });
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  FromUtf16("UTF-8", text, out, nullptr);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  ToUtf16("UTF-8", text, out, true);
  return out;
}

bool MultiByteToUtf16(UINT codePage, std::string_view in, std::u16string& out) {
  return ToUtf16(IconvName(codePage), in, out, false);
}

bool Utf16ToMultiByte(UINT codePage, std::u16string_view in, std::string& out,
                      bool* usedDefault) {
  // Cleared here because the conversion only ever sets it.
  if (usedDefault) *usedDefault = false;
  return FromUtf16(IconvName(codePage), in, out, usedDefault);
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string out;
  ToUtf16(IconvName(AnsiCodePage()), text, out, true);
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  FromUtf16(IconvName(AnsiCodePage()), text, out, nullptr);
  return out;
}

// Fixed, so the ANSI conversions do not depend on the host's locale.
UINT AnsiCodePage() { return 1252; }

}  // namespace plat
