#include "writers/raster/PackBitsEncoder.h"

#include <algorithm>
#include <cstring>

namespace raster {

namespace {

// Packets gathered before they are passed on within a unit.
constexpr size_t kPassAt = 4096;
// Control bytes: one literal, the most literals (128), a repeat of 2, 3 and 128.
constexpr uint8_t kOneLiteral = 0x00;
constexpr uint8_t kMostLiterals = 0x7F;
constexpr uint8_t kRepeatOfTwo = 0xFF;
constexpr uint8_t kRepeatOfThree = 0xFE;
constexpr uint8_t kMostRepeats = 0x81;
// The most bytes one repeat packet stands for.
constexpr size_t kLongestRepeat = 128;

// How many of the first bytes (at most `limit`) equal `value`; eight at a time where it can.
size_t EqualRun(std::span<const uint8_t> bytes, uint8_t value, size_t limit) {
  const size_t end = std::min(limit, bytes.size());
  const uint64_t pattern = 0x0101010101010101ull * value;
  size_t count = 0;
  for (uint64_t word = 0; count + 8 <= end; count += 8) {
    std::memcpy(&word, bytes.data() + count, sizeof word);
    if (word != pattern) break;
  }
  while (count < end && bytes[count] == value) ++count;
  return count;
}

}  // namespace

PackBitsEncoder::PackBitsEncoder(plat::ByteStage* next) : ByteStage("PackBits", next) {
  out_.reserve(kPassAt + 2 * 129);
}

void PackBitsEncoder::OpenPacket(uint8_t byte) {
  control_ = out_.size();
  out_.push_back(kOneLiteral);
  out_.push_back(byte);
  last_ = byte;
  state_ = State::kOneLiteral;
}

void PackBitsEncoder::Take(uint8_t byte) {
  switch (state_) {
    case State::kStart:
      OpenPacket(byte);
      return;
    case State::kOneLiteral:
      if (byte == last_) {
        out_[control_] = kRepeatOfTwo;
        state_ = State::kRepeat;
      } else {
        out_[control_] = 1;
        out_.push_back(byte);
        last_ = byte;
        state_ = State::kLiteral;
      }
      return;
    case State::kLiteral:
      out_.push_back(byte);
      ++out_[control_];
      if (byte == last_) {
        state_ = State::kLiteralPair;
      } else if (out_[control_] == kMostLiterals) {
        state_ = State::kStart;
      }
      last_ = byte;
      return;
    case State::kLiteralPair:
      if (byte == last_) {
        // The two equal bytes leave the literal and open a repeat of three in their place.
        out_[control_] = static_cast<uint8_t>(out_[control_] - 2);
        out_.pop_back();
        out_.back() = kRepeatOfThree;
        out_.push_back(byte);
        control_ = out_.size() - 2;
        state_ = State::kRepeat;
      } else if (out_[control_] == kMostLiterals) {
        OpenPacket(byte);
      } else {
        out_.push_back(byte);
        ++out_[control_];
        last_ = byte;
        state_ = out_[control_] == kMostLiterals ? State::kStart : State::kLiteral;
      }
      return;
    case State::kRepeat:
      if (byte == last_) {
        --out_[control_];
        if (out_[control_] == kMostRepeats) state_ = State::kStart;
      } else {
        OpenPacket(byte);
      }
      return;
  }
}

bool PackBitsEncoder::PassClosedPackets() {
  const size_t closed = state_ == State::kStart ? out_.size() : control_;
  if (!WriteNext(std::span<const uint8_t>(out_).first(closed))) return false;
  out_.erase(out_.begin(), out_.begin() + static_cast<ptrdiff_t>(closed));
  control_ -= closed;
  return true;
}

// The common steps go in bulk, with the same result as byte by byte: a new packet (also
// one a byte that ends a repeat opens) that starts with equal bytes is a repeat of all of them it has room for, a repeat takes
// every following equal byte it has room for, and a literal run every following byte
// that differs from its predecessor. Anything else goes through Take.
size_t PackBitsEncoder::TakeMany(std::span<const uint8_t> bytes) {
  // A byte that differs from a repeat's opens a new packet, as at the start.
  const bool opensPacket = state_ == State::kStart || (state_ == State::kRepeat && !bytes.empty() && bytes[0] != last_);
  if (opensPacket && bytes.size() >= 2 && bytes[0] == bytes[1]) {
    const size_t count = EqualRun(bytes, bytes[0], kLongestRepeat);
    control_ = out_.size();
    out_.push_back(static_cast<uint8_t>(257 - count));
    out_.push_back(bytes[0]);
    last_ = bytes[0];
    state_ = count == kLongestRepeat ? State::kStart : State::kRepeat;
    return count;
  }
  if (state_ == State::kRepeat) {
    const size_t room = out_[control_] - kMostRepeats;
    const size_t count = EqualRun(bytes, last_, room);
    if (count == 0) return 0;
    out_[control_] = static_cast<uint8_t>(out_[control_] - count);
    if (out_[control_] == kMostRepeats) state_ = State::kStart;
    return count;
  }
  if (state_ == State::kLiteral) {
    const size_t room = kMostLiterals - out_[control_];
    size_t count = 0;
    uint8_t previous = last_;
    while (count < room && count < bytes.size() && bytes[count] != previous) previous = bytes[count++];
    if (count == 0) return 0;
    out_.insert(out_.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(count));
    out_[control_] = static_cast<uint8_t>(out_[control_] + count);
    last_ = previous;
    if (out_[control_] == kMostLiterals) state_ = State::kStart;
    return count;
  }
  return 0;
}

bool PackBitsEncoder::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    size_t taken = TakeMany(bytes);
    if (taken == 0) {
      Take(bytes.front());
      taken = 1;
    }
    bytes = bytes.subspan(taken);
    if (out_.size() >= kPassAt && !PassClosedPackets()) return false;
  }
  return true;
}

bool PackBitsEncoder::Finish() {
  const bool written = WriteNext(out_);
  out_.clear();
  state_ = State::kStart;
  return written && FinishNext();
}

}  // namespace raster
