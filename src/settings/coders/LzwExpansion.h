#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The LZW decoder for the layers below the settings exchange: the writers expand the
// pixels of LZW-held bitmaps with it before they send them.
namespace coders {

// The bytes the codes expand to, when they end cleanly with the end code and make exactly
// `size` bytes; empty otherwise.
std::vector<uint8_t> ExpandLzw(std::span<const uint8_t> codes, size_t size);

}  // namespace coders
