#pragma once

#include <cstdint>
#include <vector>

#include "platform/bytes/ByteVectorSink.h"
#include "writers/raster/DeltaRowEncoder.h"
#include "writers/raster/PackBitsEncoder.h"
#include "writers/raster/ZeroPadder.h"

namespace raster {

// Each unit (a row of a fixed length) is sent in the cheapest-looking of three methods:
// unencoded (0), PackBits (2) or delta row against the previous row (3), chosen by how
// many bytes repeat their left neighbour and how many equal the seed row. The encoded row
// is preceded by its method byte and its length as a big-endian 16-bit number. The first
// row of a block (after a reset) never counts on the seed row.
class AdaptiveRowEncoder final : public plat::ByteStage {
 public:
  static constexpr uint8_t kUnencoded = 0;
  static constexpr uint8_t kPackBits = 2;
  static constexpr uint8_t kDeltaRow = 3;
  // Bytes before the encoded row: the method and the length.
  static constexpr uint32_t kHeaderBytes = 3;

  // Unencoded and PackBits rows are padded with zeros to a multiple of padMultiple.
  AdaptiveRowEncoder(uint32_t rowBytes, uint32_t padMultiple, plat::ByteStage* next);

  // More bytes than a row holds fail the unit.
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  // Chooses the method and sends the row (a short row is completed with zeros); fails
  // when the encoded row is longer than 65535 bytes.
  [[nodiscard]] bool Finish() override;

  // Clears the seed row and starts a new block.
  void ResetSeedRow();
  // The most bytes a row (header included) can encode to.
  static uint64_t WorstCase(uint64_t rowBytes, uint32_t padMultiple);

 private:
  uint8_t ChooseMethod();
  [[nodiscard]] bool Encode(uint8_t method);

  std::vector<uint8_t> row_;
  size_t filled_ = 0;
  bool firstRowDone_ = false;
  plat::ByteVectorSink encoded_;
  ZeroPadder unencodedPadder_;
  ZeroPadder packBitsPadder_;
  PackBitsEncoder packBits_;
  DeltaRowEncoder deltaRow_;
  bool failed_ = false;
};

}  // namespace raster
