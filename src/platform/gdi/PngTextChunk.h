#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A text chunk (tEXt) of a PNG picture: its keyword, a zero byte and its text, framed as
// every chunk is (a big-endian length, the type, the data and the CRC-32 of the type and
// data). A picture carries one right after its header chunk (IHDR), before any other, so
// that it is found in the first bytes of the file; the pixels are not touched.
class PngTextChunk {
 public:
  // The chunk's bytes, frame and CRC included. A keyword is 1 to 79 bytes, and neither it
  // nor the text holds a zero byte.
  [[nodiscard]] static std::vector<uint8_t> Chunk(std::string_view keyword, std::string_view text);
  // The picture with the chunk put right after its header chunk; none when the bytes do not
  // open with the PNG signature and a whole header chunk.
  [[nodiscard]] static std::optional<std::vector<uint8_t>> Inserted(std::span<const uint8_t> png,
                                                                    std::string_view keyword, std::string_view text);
  // The text of the first text chunk of that keyword before the picture's data (IDAT): one
  // whose CRC is right, whose text holds no zero byte and that lies whole within `png`, which
  // may be only the first bytes of a picture. None when the bytes are no PNG, a chunk before it is cut off by their end or
  // claims more than a chunk may hold, or there is no such chunk.
  [[nodiscard]] static std::optional<std::string> Find(std::span<const uint8_t> png, std::string_view keyword);
};

}  // namespace plat
