#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/spooler/DevMode.h"

// The byte layout of the driver's DEVMODE: the 220-byte public part, then a private part
// of a 46-byte header (total size, header size, driver name, reserved value, time offset,
// two format marks, packed length, capacity) and the compressed settings area. Private
// offsets count from the start of the private part, which stands at dmSize. Every private
// field is little-endian; reads of a caller's record never pass the bytes it declares.
class GDevModeLayout {
 public:
  static constexpr uint16_t kPublicSize = 220;
  static constexpr uint16_t kTotalSize = 1172;
  static constexpr uint16_t kHeaderSize = 46;
  static constexpr uint16_t kPrivateDataSize = 906;
  static constexpr uint16_t kDriverExtra = kHeaderSize + kPrivateDataSize;
  static constexpr uint16_t kCapacity = 902;
  static constexpr uint16_t kSpecVersion = 0x0401;
  static constexpr uint16_t kDriverVersion = 0x0018;
  static constexpr uint16_t kFormatMark = 4;
  static constexpr uint16_t kSecondFormatMark = 50;

  static constexpr size_t kTotalAt = 0;
  static constexpr size_t kHeaderSizeAt = 2;
  static constexpr size_t kDriverNameAt = 4;
  static constexpr size_t kDriverNameBytes = 32;
  static constexpr size_t kReservedAt = 36;
  static constexpr size_t kTimeOffsetAt = 40;
  static constexpr size_t kFormatMarkAt = 42;
  static constexpr size_t kSecondFormatMarkAt = 44;
  static constexpr size_t kPackedLengthAt = 46;
  static constexpr size_t kCapacityAt = 48;
  static constexpr size_t kSettingsAt = 50;

  // The bytes of a DEVMODE header that are always read: up to and including dmDriverExtra.
  static constexpr size_t kHeaderBytes = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);

  [[nodiscard]] static uint16_t U16(std::span<const uint8_t> bytes, size_t at);
  [[nodiscard]] static uint32_t U32(std::span<const uint8_t> bytes, size_t at);
  static void PutU16(std::span<uint8_t> bytes, size_t at, uint16_t value);
  static void PutU32(std::span<uint8_t> bytes, size_t at, uint32_t value);

  // The public part of a caller's record as far as its dmSize reaches, zeros beyond, and
  // dmFields without the flags of fields that lie past dmSize.
  [[nodiscard]] static DEVMODEW ReadablePublicPart(const DEVMODEW& devMode);
  // The dmDriverExtra bytes that follow the caller's public part.
  [[nodiscard]] static std::span<const uint8_t> PrivatePart(const DEVMODEW& devMode);
};
