#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plat {

// Reads a version information block: a tree of nodes, each a 16-bit total length (its
// children included), a 16-bit value length (characters for a text value, bytes for a
// binary one), a 16-bit type (1 text, 0 binary), a NUL-terminated UTF-16 key, then the
// value and then the children, each of these starting on a DWORD boundary of the block.
// The root's key is "VS_VERSION_INFO" and its value the fixed file information. Every
// length is checked against its parent and against the bytes present.
class VersionBlock {
 public:
  struct Value {
    // Where the value starts within the block.
    size_t offset = 0;
    // As the node declares it (cut to the node's end): characters for a text value,
    // bytes for a binary one.
    uint32_t length = 0;
    bool isText = false;
  };

  // The value of the node the path names: keys separated by backslashes and compared
  // without regard to case; the root for "\" or an empty path. None when a node is
  // missing or a length on the way is damaged.
  [[nodiscard]] static std::optional<Value> Query(std::span<const uint8_t> block, std::u16string_view path);
};

}  // namespace plat
