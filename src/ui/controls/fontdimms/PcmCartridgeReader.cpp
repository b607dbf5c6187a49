/*
 * Splits a cartridge file into its name and a list of views on the embedded PFM files, without
 * copying them. The walk starts at the header's third offset and advances by each file's own
 * length until the end offset.
 */
#include "ui/controls/fontdimms/PcmCartridgeReader.h"

#include <algorithm>

#include "platform/bytes/ByteReader.h"

namespace fontdimms {
namespace {

// The smallest embedded file worth converting: the PFM header up to its extension table.
constexpr size_t kSmallestEmbeddedPfm = 117;

std::string CartridgeNameAt(std::span<const uint8_t> file, size_t offset) {
  if (offset >= file.size()) return {};
  const auto rest = file.subspan(offset, std::min(file.size() - offset, PcmCartridgeReader::kMaxNameBytes));
  return std::string(rest.begin(), std::find(rest.begin(), rest.end(), uint8_t{0}));
}

}  // namespace

PcmCartridge PcmCartridgeReader::Read(std::span<const uint8_t> file) {
  PcmCartridge cartridge;
  cartridge.damaged = true;
  if (file.size() < kHeaderBytes || file.size() >= kMaxFileBytes) return cartridge;
  plat::ByteReader header(file);
  header.Skip(4);
  const size_t end = std::min<size_t>(header.ReadU32(), file.size());
  const uint32_t nameOffset = header.ReadU32();
  size_t position = header.ReadU32();
  cartridge.name = CartridgeNameAt(file, nameOffset);
  cartridge.damaged = false;
  while (position + kSmallestEmbeddedPfm < end) {
    plat::ByteReader size(file.subspan(position));
    size.Skip(2);
    const uint16_t length = size.ReadU16();
    // The lower bound also guarantees that the walk advances. With `end` 1000 and `position` 700,
    // a length of 400 exceeds the 300 bytes left and stops the walk, keeping the files found
    // before.
    if (length < kSmallestEmbeddedPfm || length > end - position) {
      cartridge.damaged = true;
      break;
    }
    cartridge.pfms.push_back(file.subspan(position, length));
    position += length;
  }
  return cartridge;
}

}  // namespace fontdimms
