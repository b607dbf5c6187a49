#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// The printer data of one printer as the registry agent session reads and writes it,
// through a printer handle opened with full access. Everything read here was written by
// the agent, an outside party, so each read checks the value's type and size: a number
// comes only from a REG_DWORD of exactly 4 bytes, text only from a REG_SZ (up to its first
// NUL, an odd last byte dropped), bytes only from a REG_BINARY, and a value longer than
// kMaxValueBytes is refused.
class NRAPrinterData {
 public:
  // What a question holds until the printer answers it.
  static constexpr uint32_t kNoAnswer = 6400;
  static constexpr const char16_t* kNoAnswerText = u" ";
  static constexpr uint32_t kMaxValueBytes = 4096;
  // The access the session asks for (all access to the printer).
  static constexpr DWORD kAccess = 0xF000C;

  // No handle when the printer cannot be opened: then every read and write fails.
  explicit NRAPrinterData(const OLWString& printerName);
  NRAPrinterData(const NRAPrinterData&) = delete;
  NRAPrinterData& operator=(const NRAPrinterData&) = delete;
  ~NRAPrinterData();

  bool IsOpen() const { return printer_ != nullptr; }

  // Text is written as UTF-16 without a terminating NUL.
  [[nodiscard]] bool WriteDword(const OLWString& name, uint32_t value);
  [[nodiscard]] bool WriteText(const OLWString& name, const OLWString& text);
  [[nodiscard]] bool WriteBinary(const OLWString& name, std::span<const uint8_t> bytes);

  std::optional<uint32_t> ReadDword(const OLWString& name);
  std::optional<OLWString> ReadText(const OLWString& name);
  std::optional<std::vector<uint8_t>> ReadBinary(const OLWString& name);

  // A numbered value name: the pattern with its "%d" fields filled in order.
  static OLWString Name(const char* pattern, int32_t first, int32_t second = 0);

 private:
  struct Value {
    DWORD type = 0;
    std::vector<uint8_t> bytes;
  };
  std::optional<Value> Read(const OLWString& name);
  [[nodiscard]] bool Write(const OLWString& name, DWORD type, std::span<const uint8_t> bytes);

  HANDLE printer_ = nullptr;
};
