#include "platform/text/NarrowCaseTable.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/text/CRuntimeText.h"
#include "platform/text/TextConversion.h"

namespace plat {

namespace {

// The one character a byte stands for on its own: none for lead bytes, for bytes the
// page lacks, and in the "C" locale for bytes beyond ASCII.
std::optional<char16_t> CharOfByte(UINT codePage, uint8_t byte) {
  if (codePage == 0) return byte < 0x80 ? std::optional<char16_t>(byte) : std::nullopt;
  std::u16string decoded;
  const char text = static_cast<char>(byte);
  if (!DecodeText(codePage, std::string_view(&text, 1), decoded, std::nullopt) ||
      decoded.size() != 1) {
    return std::nullopt;
  }
  return decoded[0];
}

// The byte of a character that the page writes in exactly one byte.
std::optional<uint8_t> ByteOfChar(UINT codePage, char16_t c) {
  if (codePage == 0) {
    return c < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(c)) : std::nullopt;
  }
  std::string bytes;
  if (!EncodeText(codePage, std::u16string_view(&c, 1), bytes, std::nullopt, nullptr) ||
      bytes.size() != 1) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(bytes[0]);
}

uint8_t MappedByte(UINT codePage, uint8_t byte, char16_t c, char16_t mapped) {
  if (mapped == c) return byte;
  return ByteOfChar(codePage, mapped).value_or(byte);
}

uint8_t AsciiLower(uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte; }
uint8_t AsciiUpper(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte; }

// Null until a locale publishes a table: the "C" locale's then.
std::atomic<const NarrowCaseTable*> current{nullptr};

}  // namespace

NarrowCaseTable::NarrowCaseTable(UINT codePage) {
  mapsAsciiAsAscii_ = true;
  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<uint8_t>(value);
    upper_[value] = lower_[value] = byte;
    if (std::optional<char16_t> c = CharOfByte(codePage, byte)) {
      upper_[value] = MappedByte(codePage, byte, *c, towupper(*c));
      lower_[value] = MappedByte(codePage, byte, *c, towlower(*c));
      space_[value] = iswspace(*c) != 0;
    }
    if (byte < 0x80 && (upper_[value] != AsciiUpper(byte) || lower_[value] != AsciiLower(byte))) {
      mapsAsciiAsAscii_ = false;
    }
  }
}

const NarrowCaseTable& NarrowCaseTable::OfCodePage(UINT codePage) {
  if (codePage == 0) {
    static const NarrowCaseTable cLocale(0);
    return cLocale;
  }
  static std::mutex mutex;
  static std::map<UINT, std::unique_ptr<const NarrowCaseTable>> tables;
  std::lock_guard lock(mutex);
  std::unique_ptr<const NarrowCaseTable>& table = tables[codePage];
  if (!table) table.reset(new NarrowCaseTable(codePage));
  return *table;
}

const NarrowCaseTable& NarrowCaseTable::Current() {
  const NarrowCaseTable* table = current.load(std::memory_order_acquire);
  return table ? *table : OfCodePage(0);
}

void NarrowCaseTable::Publish(UINT codePage) {
  current.store(&OfCodePage(codePage), std::memory_order_release);
}

}  // namespace plat
