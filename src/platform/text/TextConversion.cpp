#include "platform/text/TextConversion.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/IconvConverter.h"

namespace plat {

namespace {

struct CodePageInfo {
  UINT codePage;
  const char* iconvName;
  UINT maxCharBytes;
};

constexpr CodePageInfo kCodePages[] = {
    {437, "CP437", 1},     {850, "CP850", 1},     {852, "CP852", 1},
    {866, "CP866", 1},     {874, "WINDOWS-874", 1}, {932, "CP932", 2},
    {936, "CP936", 2},     {949, "CP949", 2},     {950, "CP950", 2},
    {1250, "CP1250", 1},   {1251, "CP1251", 1},   {1252, "CP1252", 1},
    {1253, "CP1253", 1},   {1254, "CP1254", 1},   {1255, "CP1255", 1},
    {1256, "CP1256", 1},   {1257, "CP1257", 1},   {1258, "CP1258", 1},
    {kCodePageUtf8, "UTF-8", 4},
};

const CodePageInfo* FindCodePage(UINT codePage) {
  auto it = std::find_if(std::begin(kCodePages), std::end(kCodePages),
                         [codePage](const CodePageInfo& info) { return info.codePage == codePage; });
  return it == std::end(kCodePages) ? nullptr : it;
}

// Every known code page keeps the ASCII characters as they are, both ways; text of ASCII
// alone (file names, mostly) converts without iconv.
template <class Char>
bool IsAscii(std::basic_string_view<Char> text) {
  return std::all_of(text.begin(), text.end(), [](Char c) { return static_cast<uint32_t>(c) < 0x80; });
}

// The bytes that code page 1252 leaves unassigned; they stand for the C1 controls.
bool IsUnassignedIn1252(unsigned value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

enum class Direction { kDecode, kEncode };

// This thread's descriptor converting between the code page and UTF-16LE in the given
// direction, opened on first use and kept until the thread ends; null when iconv cannot
// open it (then the next call tries again). One per thread, since a descriptor keeps
// shift state between calls and must not be used by two threads at once.
IconvConverter* CachedConverter(const CodePageInfo& info, Direction direction) {
  constexpr size_t kPages = std::size(kCodePages);
  thread_local std::array<std::unique_ptr<IconvConverter>, 2 * kPages> converters;
  const size_t page = static_cast<size_t>(&info - kCodePages);
  std::unique_ptr<IconvConverter>& slot =
      converters[direction == Direction::kDecode ? page : kPages + page];
  if (!slot || !slot->valid()) {
    slot = direction == Direction::kDecode
               ? std::make_unique<IconvConverter>("UTF-16LE", info.iconvName)
               : std::make_unique<IconvConverter>(info.iconvName, "UTF-16LE");
  }
  return slot->valid() ? slot.get() : nullptr;
}

void AppendUtf16Unit(std::string& bytes, char16_t unit) {
  bytes.push_back(static_cast<char>(unit & 0xFF));
  bytes.push_back(static_cast<char>(unit >> 8));
}

std::u16string Utf16FromBytes(const std::string& bytes) {
  std::u16string result(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    result[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return result;
}

// A byte string in little-endian order, independent of the host.
std::string BytesFromUtf16(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) AppendUtf16Unit(bytes, unit);
  return bytes;
}

unsigned Utf16UnitAt(std::string_view rest, size_t offset) {
  return static_cast<uint8_t>(rest[offset]) | (static_cast<uint8_t>(rest[offset + 1]) << 8);
}

// Bytes of the UTF-16LE unit (or surrogate pair) at the front of `rest`.
size_t Utf16UnitBytes(std::string_view rest) {
  if (rest.size() >= 4) {
    unsigned high = Utf16UnitAt(rest, 0);
    unsigned low = Utf16UnitAt(rest, 2);
    if (high >= 0xD800 && high < 0xDC00 && low >= 0xDC00 && low < 0xE000) return 4;
  }
  return 2;
}

}  // namespace

UINT MaxCharBytes(UINT codePage) {
  const CodePageInfo* info = FindCodePage(codePage);
  return info ? info->maxCharBytes : 0;
}

bool DecodeText(UINT codePage, std::string_view in, std::u16string& out,
                std::optional<char16_t> replacement) {
  out.clear();
  const CodePageInfo* info = FindCodePage(codePage);
  if (!info) return false;
  if (IsAscii(in)) {
    out.assign(in.begin(), in.end());
    return true;
  }
  IconvConverter* converter = CachedConverter(*info, Direction::kDecode);
  if (!converter) return false;
  std::string bytes;
  bool ok = converter->Run(in, bytes, [&](std::string_view rest, std::string& o) -> size_t {
    unsigned byte = static_cast<uint8_t>(rest[0]);
    if (codePage == 1252 && IsUnassignedIn1252(byte)) {
      AppendUtf16Unit(o, static_cast<char16_t>(byte));
      return 1;
    }
    if (!replacement) return 0;
    AppendUtf16Unit(o, *replacement);
    return 1;
  });
  out = Utf16FromBytes(bytes);
  return ok;
}

bool EncodeText(UINT codePage, std::u16string_view in, std::string& out,
                std::optional<std::string_view> defaultBytes, bool* usedDefault) {
  out.clear();
  if (usedDefault) *usedDefault = false;
  const CodePageInfo* info = FindCodePage(codePage);
  if (!info) return false;
  if (IsAscii(in)) {
    out.resize(in.size());
    std::transform(in.begin(), in.end(), out.begin(), [](char16_t c) { return static_cast<char>(c); });
    return true;
  }
  IconvConverter* converter = CachedConverter(*info, Direction::kEncode);
  if (!converter) return false;
  return converter->Run(BytesFromUtf16(in), out, [&](std::string_view rest, std::string& o) -> size_t {
    if (rest.size() < 2) return 0;
    unsigned unit = Utf16UnitAt(rest, 0);
    if (codePage == 1252 && IsUnassignedIn1252(unit)) {
      o.push_back(static_cast<char>(unit));
      return 2;
    }
    if (!defaultBytes) return 0;
    o.append(*defaultBytes);
    if (usedDefault) *usedDefault = true;
    return Utf16UnitBytes(rest);
  });
}

size_t FirstCharBytes(UINT codePage, std::string_view text) {
  size_t longest = std::min<size_t>(MaxCharBytes(codePage), text.size());
  std::u16string decoded;
  for (size_t length = 1; length <= longest; ++length) {
    if (DecodeText(codePage, text.substr(0, length), decoded, std::nullopt)) return length;
  }
  return 0;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  // With a replacement only an unknown code page fails, and UTF-8 is always known.
  static_cast<void>(EncodeText(kCodePageUtf8, text, out, "\xEF\xBF\xBD", nullptr));
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  // With a replacement only an unknown code page fails, and UTF-8 is always known.
  static_cast<void>(DecodeText(kCodePageUtf8, text, out, u'\uFFFD'));
  return out;
}

bool MultiByteToUtf16(UINT codePage, std::string_view in, std::u16string& out) {
  return DecodeText(codePage, in, out, std::nullopt);
}

bool Utf16ToMultiByte(UINT codePage, std::u16string_view in, std::string& out,
                      bool* usedDefault) {
  return EncodeText(codePage, in, out, "?", usedDefault);
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string out;
  // With a replacement only an unknown code page fails, and the ANSI page is always known.
  static_cast<void>(DecodeText(AnsiCodePage(), text, out, u'?'));
  return out;
}

std::string AnsiToUtf8(std::string_view text) { return ToUtf8(AnsiToUtf16(text)); }

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  // With a replacement only an unknown code page fails, and the ANSI page is always known.
  static_cast<void>(EncodeText(AnsiCodePage(), text, out, "?", nullptr));
  return out;
}

UINT AnsiCodePage() { return Current<OsProfile>().AnsiCodePage(); }

}  // namespace plat
