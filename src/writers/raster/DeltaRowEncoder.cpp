/*
 * Turns a row into commands that patch the one before it. Write compares bytes with the seed row
 * and overwrites it as it goes, gathering changed bytes in run_ and counting unchanged ones in
 * offset_. EmitRun makes a command of both in out_, and Finish sends out_ and clears the state for
 * the next row.
 */
#include "writers/raster/DeltaRowEncoder.h"

#include <algorithm>
#include <string>

namespace raster {

namespace {

constexpr uint64_t kShortOffsets = 31;
constexpr uint8_t kExtensionByte = 0xFF;
constexpr uint32_t kLongestRun = 8;
constexpr size_t kPrefixBytes = 2;
constexpr size_t kLongestPrefixed = 0xFFFF;

}  // namespace

DeltaRowEncoder::DeltaRowEncoder(uint32_t rowBytes, bool lengthPrefix, plat::ByteStage* next)
    : ByteStage("delta row", next), seed_(rowBytes, 0), lengthPrefix_(lengthPrefix) {
  out_.reserve(WorstCase(rowBytes, lengthPrefix));
  if (lengthPrefix_) out_.resize(kPrefixBytes);
}

void DeltaRowEncoder::ResetSeedRow() { std::fill(seed_.begin(), seed_.end(), uint8_t{0}); }

void DeltaRowEncoder::EmitRun() {
  // Three bytes at offset 5 give (2 << 5) + 5 = 69. Offset 300 puts 31 in the low bits and leaves
  // 269, written as 255 and 14; offset 31 still needs a closing 0.
  const auto count = static_cast<uint8_t>((runLength_ - 1) << 5);
  if (offset_ < kShortOffsets) {
    out_.push_back(static_cast<uint8_t>(count + offset_));
  } else {
    out_.push_back(static_cast<uint8_t>(count + kShortOffsets));
    const uint64_t rest = offset_ - kShortOffsets;
    out_.insert(out_.end(), rest / 255, kExtensionByte);
    out_.push_back(static_cast<uint8_t>(rest % 255));
  }
  out_.insert(out_.end(), run_, run_ + runLength_);
  runLength_ = 0;
  offset_ = 0;
}

bool DeltaRowEncoder::Write(std::span<const uint8_t> bytes) {
  if (bytes.size() > seed_.size() - position_) {
    failed_ = true;
    return Fail("a row of " + std::to_string(position_ + bytes.size()) + " bytes is longer than " +
                std::to_string(seed_.size()));
  }
  for (uint8_t byte : bytes) {
    uint8_t& seed = seed_[position_++];
    if (byte == seed) {
      // A command replaces adjacent bytes only, so an unchanged byte closes the run, and offset_
      // counts afresh from the end of that command.
      if (runLength_ > 0) EmitRun();
      ++offset_;
      continue;
    }
    seed = byte;
    run_[runLength_++] = byte;
    if (runLength_ == kLongestRun) EmitRun();
  }
  return true;
}

bool DeltaRowEncoder::Finish() {
  if (runLength_ > 0) EmitRun();
  const size_t length = out_.size() - (lengthPrefix_ ? kPrefixBytes : 0);
  bool written = !failed_;
  if (written && lengthPrefix_ && length > kLongestPrefixed) {
    written = Fail("an encoded row of " + std::to_string(length) + " bytes does not fit its 2-byte length");
  }
  if (written && lengthPrefix_) {
    out_[0] = static_cast<uint8_t>(length & 0xFF);
    out_[1] = static_cast<uint8_t>(length >> 8);
  }
  written = written && WriteNext(out_);
  out_.resize(lengthPrefix_ ? kPrefixBytes : 0);
  position_ = 0;
  // Unchanged bytes counted since the last command are dropped here, or they would shift the first
  // offset of the next row.
  offset_ = 0;
  failed_ = false;
  return written && FinishNext();
}

}  // namespace raster
