#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

// Lays out what a spooler call hands back in the caller's buffer: the records first, then
// the texts and device modes their pointers lead to. A call first plans every piece
// (which tells the size needed), then, when the caller's buffer holds that many bytes,
// writes them all.
class SpoolBuffer {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // recordBytes: the size of the records at the start of the buffer.
  explicit SpoolBuffer(size_t recordBytes);

  // Plans a text with its terminating null; answers its offset.
  size_t AddText(std::u16string_view text);
  // Plans an empty text as no text at all (kNone).
  size_t AddOptionalText(std::u16string_view text);
  // Plans a block of bytes at an offset aligned for any record; kNone when empty.
  size_t AddBytes(std::span<const BYTE> bytes);

  DWORD Needed() const;

  // The two-call protocol: *needed always receives the size; a missing or smaller
  // buffer answers false with ERROR_INSUFFICIENT_BUFFER and is left untouched. Otherwise
  // the planned texts and bytes are written and true answered; the caller then puts its
  // records with PutRecord.
  [[nodiscard]] bool Deliver(BYTE* buffer, DWORD size, DWORD* needed) const;

  // The address of a planned piece inside the delivered buffer (null for kNone).
  template <class T>
  static T* At(BYTE* buffer, size_t offset) {
    return offset == kNone ? nullptr : reinterpret_cast<T*>(buffer + offset);
  }

  // Copies a record to an offset of the buffer; the buffer may have any alignment.
  template <class Record>
  static void PutRecord(BYTE* buffer, size_t offset, const Record& record) {
    std::memcpy(buffer + offset, &record, sizeof record);
  }

 private:
  size_t Reserve(size_t count, size_t alignment);

  std::vector<BYTE> pieces_;  // the variable part, from offset start_
  size_t start_;
};

}  // namespace plat
