/*
 * Stores and fetches typed values in a printer's spooler data through one handle held for the
 * object's lifetime. The typed writers turn their argument into bytes and share Write; the typed
 * readers share Read, which returns type and bytes together, and then reject what does not fit. A
 * failed open leaves the handle null, and both shared functions test for that first, so callers
 * see ordinary failures.
 */
#include "settings/agent/NRAPrinterData.h"

#include <cstdio>

#include "platform/registry/RegistryApi.h"
#include "platform/spooler/Winspool.h"

namespace {

// A value may change between the size query and the read (the agent answers while the
// driver reads); the read is tried again this many times.
constexpr int kReadAttempts = 3;

// The copy ends in a NUL, which the spooler calls need, and its data() is writable, as their
// non-const name parameters require.
std::u16string Terminated(const OLWString& text) { return std::u16string(text.Data(), text.Length()); }

}  // namespace

NRAPrinterData::NRAPrinterData(const OLWString& printerName) {
  std::u16string name = Terminated(printerName);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, kAccess};
  HANDLE printer = nullptr;
  // The handle is taken over only on success, so the destructor closes nothing that was not
  // opened.
  if (OpenPrinterW(name.data(), &printer, &defaults)) printer_ = printer;
}

NRAPrinterData::~NRAPrinterData() {
  if (printer_ != nullptr) static_cast<void>(ClosePrinter(printer_));  // nothing to do on failure
}

bool NRAPrinterData::WriteDword(const OLWString& name, uint32_t value) {
  // Lowest byte first, as REG_DWORD is stored: 6400 is 0x1900 and becomes 00 19 00 00. ReadDword
  // puts the bytes together in the same order.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Write(name, REG_DWORD, bytes);
}

bool NRAPrinterData::WriteText(const OLWString& name, const OLWString& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * size_t{text.Length()});
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.Data()[i];
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return Write(name, REG_SZ, bytes);
}

bool NRAPrinterData::WriteBinary(const OLWString& name, std::span<const uint8_t> bytes) {
  return Write(name, REG_BINARY, bytes);
}

std::optional<uint32_t> NRAPrinterData::ReadDword(const OLWString& name) {
  std::optional<Value> value = Read(name);
  // The size check also guards the four indexed reads below.
  if (!value || value->type != REG_DWORD || value->bytes.size() != 4) return std::nullopt;
  const std::vector<uint8_t>& b = value->bytes;
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

std::optional<OLWString> NRAPrinterData::ReadText(const OLWString& name) {
  std::optional<Value> value = Read(name);
  if (!value || value->type != REG_SZ) return std::nullopt;
  std::u16string text;
  // The bound i + 1 keeps both bytes of a unit inside the buffer. An empty value gives an empty
  // text, not a failure.
  for (size_t i = 0; i + 1 < value->bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(value->bytes[i] | value->bytes[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return OLWString(text.data(), static_cast<uint32_t>(text.size()));
}

std::optional<std::vector<uint8_t>> NRAPrinterData::ReadBinary(const OLWString& name) {
  std::optional<Value> value = Read(name);
  if (!value || value->type != REG_BINARY) return std::nullopt;
  return std::move(value->bytes);
}

// Both numbers are passed even for a pattern with one field, since snprintf ignores surplus
// arguments. PHD%d-OPTION%d-OPTION_MODEL with 2 and 1 gives PHD2-OPTION1-OPTION_MODEL.
OLWString NRAPrinterData::Name(const char* pattern, int32_t first, int32_t second) {
  char buffer[96];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, first, second);
  // snprintf returns the length it wanted, so 96 or more means the text was cut; an empty name is
  // returned rather than a shortened one that could denote another value.
  if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) return OLWString();
  return OLWString(buffer, static_cast<uint32_t>(length), OLWString::ascii);
}

std::optional<NRAPrinterData::Value> NRAPrinterData::Read(const OLWString& name) {
  if (printer_ == nullptr) return std::nullopt;
  std::u16string valueName = Terminated(name);
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    Value value;
    DWORD needed = 0;
    // With no buffer the call only reports the size; ERROR_MORE_DATA is the normal outcome here,
    // not a failure.
    DWORD status = GetPrinterDataW(printer_, valueName.data(), &value.type, nullptr, 0, &needed);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return std::nullopt;
    // Checked before the resize, so the reported size cannot cause a large allocation.
    if (needed > kMaxValueBytes) return std::nullopt;
    value.bytes.resize(needed);
    status = GetPrinterDataW(printer_, valueName.data(), &value.type, value.bytes.data(), needed, &needed);
    // The value grew after the size query, so the next attempt asks for the size again.
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return std::nullopt;
    // The value may also have shrunk; without the trim, leftover zero bytes would spoil the size
    // check in ReadDword.
    value.bytes.resize(std::min<size_t>(needed, value.bytes.size()));
    return value;
  }
  // Reached only when the value outgrew its buffer in all three attempts.
  return std::nullopt;
}

bool NRAPrinterData::Write(const OLWString& name, DWORD type, std::span<const uint8_t> bytes) {
  if (printer_ == nullptr) return false;
  std::u16string valueName = Terminated(name);
  // An empty value still needs a buffer to point at.
  static const uint8_t kNoBytes = 0;
  const uint8_t* data = bytes.empty() ? &kNoBytes : bytes.data();
  // The cast is needed because the call takes a non-const pointer, although it only reads the
  // data.
  return SetPrinterDataW(printer_, valueName.data(), type, const_cast<uint8_t*>(data),
                         static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}
