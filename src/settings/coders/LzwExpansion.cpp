/*
 * Runs a fresh LZW decoder into an output of the caller's size and compares the final write
 * position with that size, so a short result counts as failure too.
 */
#include "settings/coders/LzwExpansion.h"

#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"

namespace coders {

std::vector<uint8_t> ExpandLzw(std::span<const uint8_t> codes, size_t size) {
  GByteInStream input(codes);
  GByteOutStream output{std::vector<uint8_t>(size)};
  GLzwCoder coder;
  if (!coder.AllocateBanks() || !coder.Decode(input, output) || output.Tell() != size) return {};
  return {output.Bytes().begin(), output.Bytes().begin() + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace coders
