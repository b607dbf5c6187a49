/*
 * Walks a version block from its root to the node a path names, without copying any values. Query
 * reads the root, then FindChild scans the siblings for each key, reading every one with ReadNode,
 * which holds a node within its parent's end. Offsets count from the start of the block
 * throughout, because the DWORD alignment is relative to it.
 */
#include "platform/resources/VersionBlock.h"

#include <algorithm>
#include <string>

#include "platform/bytes/ByteReader.h"
#include "platform/text/NameCase.h"

namespace plat {

namespace {

constexpr size_t kNodeAlignment = 4;
constexpr size_t kNodeFieldsSize = 6;
constexpr uint16_t kTextType = 1;

struct Node {
  size_t start = 0;
  size_t end = 0;
  std::u16string key;
  VersionBlock::Value value;
  // Where the first child starts (the node's end when it has none).
  size_t children = 0;
};

// The node at `start`, which must end by `limit`.
std::optional<Node> ReadNode(std::span<const uint8_t> block, size_t start, size_t limit) {
  ByteReader reader(block.first(limit));
  reader.Seek(start);
  const uint16_t length = reader.ReadU16();
  const uint16_t valueLength = reader.ReadU16();
  const uint16_t type = reader.ReadU16();
  // The lower bound also keeps FindChild moving: a node of length 0 would make it read the same
  // place for ever. The upper bound keeps a child inside its parent.
  if (reader.Failed() || length < kNodeFieldsSize || length > limit - start) return std::nullopt;
  ByteReader node(block.first(start + length));
  node.Seek(reader.Offset());
  std::optional<std::u16string> key = node.ReadTerminatedUtf16();
  if (!key) return std::nullopt;
  node.AlignTo(kNodeAlignment);
  const bool isText = type == kTextType;
  // A text of 5 characters takes 10 bytes. A value that claims more than the node has left is cut,
  // not refused.
  const size_t valueBytes = std::min<size_t>(isText ? valueLength * size_t{2} : valueLength, node.Remaining());
  Node result{start, start + length, std::move(*key), {node.Offset(), 0, isText}, 0};
  // Back to characters for a text; an odd byte left by the cut is dropped.
  result.value.length = static_cast<uint32_t>(isText ? valueBytes / 2 : valueBytes);
  node.Skip(valueBytes);
  node.AlignTo(kNodeAlignment);
  result.children = node.Offset();
  return result;
}

// The child of `parent` with that key.
std::optional<Node> FindChild(std::span<const uint8_t> block, const Node& parent,
                              std::u16string_view key) {
  size_t next = parent.children;
  while (next < parent.end) {
    std::optional<Node> child = ReadNode(block, next, parent.end);
    if (!child) return std::nullopt;
    if (EqualsNoCase(child->key, key)) return child;
    // A node's length leaves out the padding after it, so the next sibling is found by rounding
    // up: an end of 45 gives 48.
    next = (child->end + kNodeAlignment - 1) / kNodeAlignment * kNodeAlignment;
  }
  return std::nullopt;
}

}  // namespace

std::optional<VersionBlock::Value> VersionBlock::Query(std::span<const uint8_t> block,
                                                       std::u16string_view path) {
  std::optional<Node> node = ReadNode(block, 0, block.size());
  size_t position = 0;
  while (node && position < path.size()) {
    // Without a further backslash, find gives npos and min turns it into the path's end; position
    // then passes the end and the loop stops.
    const size_t separator = std::min(path.find(u'\\', position), path.size());
    const std::u16string_view key = path.substr(position, separator - position);
    position = separator + 1;
    // Empty keys are skipped, so a leading or doubled backslash stays on the same node and "\"
    // alone yields the root.
    if (!key.empty()) node = FindChild(block, *node, key);
  }
  if (!node) return std::nullopt;
  return node->value;
}

}  // namespace plat
