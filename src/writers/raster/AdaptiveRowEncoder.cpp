/*
 * Gathers a row in Write, then encodes and sends it in Finish. The encoded row is staged in
 * encoded_ because its length has to go out ahead of it. The seed row lives inside the delta row
 * encoder but serves the choice of method too, so it is kept current whichever method is used.
 */
#include "writers/raster/AdaptiveRowEncoder.h"

#include <algorithm>
#include <array>
#include <string>

namespace raster {

namespace {

constexpr size_t kLongestRow = 0xFFFF;

}  // namespace

AdaptiveRowEncoder::AdaptiveRowEncoder(uint32_t rowBytes, uint32_t padMultiple, plat::ByteStage* next)
    : ByteStage("adaptive", next),
      row_(rowBytes, 0),
      encoded_("adaptive row"),
      unencodedPadder_(padMultiple, &encoded_),
      packBitsPadder_(padMultiple, &packBits_),
      packBits_(&encoded_),
      deltaRow_(rowBytes, false, &encoded_) {}

uint64_t AdaptiveRowEncoder::WorstCase(uint64_t rowBytes, uint32_t padMultiple) {
  // Only unencoded and PackBits rows are padded, so the delta row bound is taken from the bare row
  // length.
  const uint64_t padded = rowBytes + ZeroPadder::PadFor(rowBytes, padMultiple);
  return 2 * kHeaderBytes + std::max({DeltaRowEncoder::WorstCase(rowBytes, false), PackBitsEncoder::WorstCase(padded), padded});
}

void AdaptiveRowEncoder::ResetSeedRow() {
  deltaRow_.ResetSeedRow();
  firstRowDone_ = false;
}

bool AdaptiveRowEncoder::Write(std::span<const uint8_t> bytes) {
  if (bytes.size() > row_.size() - filled_) {
    failed_ = true;
    return Fail("a row of " + std::to_string(filled_ + bytes.size()) + " bytes is longer than " +
                std::to_string(row_.size()));
  }
  std::copy(bytes.begin(), bytes.end(), row_.begin() + static_cast<ptrdiff_t>(filled_));
  filled_ += bytes.size();
  return true;
}

// Counts the bytes equal to the seed row's at their place and those equal to their left
// neighbour; with fewer than a third of the row of either the row goes unencoded, else
// PackBits when repeats outnumber seed matches, else delta row.
uint8_t AdaptiveRowEncoder::ChooseMethod() {
  const std::span<const uint8_t> seed = deltaRow_.SeedRow();
  size_t same = 0;
  size_t runs = 0;
  for (size_t i = 0; i < row_.size(); ++i) {
    same += row_[i] == seed[i] ? 1 : 0;
    if (i > 0) runs += row_[i] == row_[i - 1] ? 1 : 0;
  }
  // The seed matches are discarded for the first row of a block, which is judged by its repeats
  // alone.
  if (!firstRowDone_) {
    firstRowDone_ = true;
    same = 0;
  }
  // A 30-byte row has a threshold of 10: 9 repeats and 9 matches leave it unencoded, 12 repeats
  // and 10 matches give PackBits, and 12 of each give delta row, which wins ties.
  const size_t threshold = row_.size() / 3;
  if (runs < threshold && same < threshold) return kUnencoded;
  return runs > same ? kPackBits : kDeltaRow;
}

bool AdaptiveRowEncoder::Encode(uint8_t method) {
  encoded_.Clear();
  if (method == kDeltaRow) return deltaRow_.Write(row_) && deltaRow_.Finish();
  // The delta row encoder replaces the seed as it runs. The other two methods bypass it, so
  // without this copy the next row would be compared with an outdated one.
  std::copy(row_.begin(), row_.end(), deltaRow_.SeedRow().begin());
  ZeroPadder& padder = method == kPackBits ? packBitsPadder_ : unencodedPadder_;
  return padder.Write(row_) && padder.Finish();
}

bool AdaptiveRowEncoder::Finish() {
  std::fill(row_.begin() + static_cast<ptrdiff_t>(filled_), row_.end(), uint8_t{0});
  filled_ = 0;
  const bool failed = failed_;
  failed_ = false;
  if (failed) return false;
  const uint8_t method = ChooseMethod();
  if (!Encode(method)) return Fail("the row could not be encoded");
  const size_t length = encoded_.Bytes().size();
  if (length > kLongestRow) {
    return Fail("an encoded row of " + std::to_string(length) + " bytes does not fit its 2-byte length");
  }
  // A length of 300 goes out as 1, 44.
  const std::array<uint8_t, kHeaderBytes> header{method, static_cast<uint8_t>(length >> 8),
                                                 static_cast<uint8_t>(length & 0xFF)};
  return WriteNext(header) && WriteNext(encoded_.Bytes()) && FinishNext();
}

}  // namespace raster
