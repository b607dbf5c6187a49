/*
 * Encodes an image row as repeat and literal runs through one walker, Encode, which hands each
 * piece to a callback. The same walk serves to measure, with a callback that does nothing, and to
 * write, so the size and the output cannot disagree.
 */
#include "writers/pclxl/XLRunLength.h"

namespace {

constexpr uint32_t kMaxRun = 127;

uint32_t RepeatLength(const uint8_t* data, uint32_t at, uint32_t length) {
  uint32_t n = 1;
  while (at + n < length && n < kMaxRun && data[at + n] == data[at]) ++n;
  return n;
}

// A literal run ends before the first pair of equal neighbours.
uint32_t LiteralLength(const uint8_t* data, uint32_t at, uint32_t length) {
  // Called only when the first byte differs from its successor, so counting starts at 1. For 1 2 3
  // 3 it answers 2, leaving the pair to a repeat run.
  uint32_t n = 1;
  while (at + n < length && n < kMaxRun && !(at + n + 1 < length && data[at + n] == data[at + n + 1])) ++n;
  return n;
}

// Walks the encoding, giving each piece (control byte, bytes, count) to emit; stops when
// the size reaches a non-zero limit. Answers the size reached.
template <class Emit>
uint32_t Encode(const uint8_t* data, uint32_t length, uint32_t limit, Emit emit) {
  uint32_t size = 0;
  const auto reached = [&] { return limit != 0 && size >= limit; };
  for (uint32_t at = 0; at < length && !reached();) {
    const uint32_t repeat = RepeatLength(data, at, length);
    if (repeat >= 2) {
      // The unsigned subtraction wraps and the cast keeps the low byte: 3 equal bytes give 0xFE.
      emit(static_cast<uint8_t>(1 - repeat), data + at, 1);
      at += repeat;
      size += 2;
    } else {
      const uint32_t literal = LiteralLength(data, at, length);
      emit(static_cast<uint8_t>(literal - 1), data + at, literal);
      at += literal;
      size += 1 + literal;
    }
  }
  // A 5-byte row needs 3 zeros, sent as 0xFE and 0. A single zero goes as a literal, control 0,
  // and also takes 2 bytes.
  const uint32_t pad = (4 - length % 4) % 4;
  if (pad != 0 && !reached()) {
    static const uint8_t kZero = 0;
    emit(static_cast<uint8_t>(pad == 1 ? 0 : 1 - pad), &kZero, 1);
    size += 2;
  }
  return size;
}

}  // namespace

uint32_t XLRunLengthSize(const uint8_t* data, uint32_t length) {
  return Encode(data, length, 0, [](uint8_t, const uint8_t*, uint32_t) {});
}

uint32_t XLWriteRunLength(XLStream* s, uint32_t limit, const uint8_t* data, uint32_t length, uint32_t* size) {
  // A dry run comes first, as bytes already in the stream could not be withdrawn if the limit were
  // reached.
  const uint32_t reached = Encode(data, length, limit, [](uint8_t, const uint8_t*, uint32_t) {});
  if (limit != 0 && reached >= limit) {
    *size = 0;
    return reached;
  }
  Encode(data, length, 0, [s](uint8_t control, const uint8_t* bytes, uint32_t count) {
    XLWriteByte(s, control);
    XLWriteBytes(s, bytes, count);
  });
  *size = reached;
  return reached;
}
