/*
 * Builds version blocks from a tree of nodes and checks that plat::VersionBlock::Query finds
 * values by path and withstands wrong lengths. Block describes one fixed tree, and PutNode writes
 * it recursively as nested, DWORD-aligned nodes. The query tests compare the offset, length and
 * text flag of the answers with those bytes. The damage tests overwrite length fields in a copy,
 * so their offsets depend on the exact layout that PutNode produces.
 */
#include "platform/resources/VersionBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Node {
  std::u16string key;
  bool isText = false;
  Bytes value;  // for a text: UTF-16 with its NUL
  std::vector<Node> children;
};

void PutVersionU16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Alignment is counted from the origin, which is the start of the whole block, and not from the
// node being written.
void PadFrom(Bytes& out, size_t origin) {
  while ((out.size() - origin) % 4 != 0) out.push_back(0);
}

Bytes TextValue(std::u16string_view text) {
  Bytes bytes;
  for (char16_t unit : text) PutVersionU16(bytes, unit);
  PutVersionU16(bytes, 0);
  return bytes;
}

// A node as the resource compiler lays it out, at `origin` of the block.
void PutNode(Bytes& out, const Node& node, size_t origin) {
  // The total length is known only after the children are written, so a zero holds its place and
  // is overwritten at the end.
  const size_t start = out.size();
  PutVersionU16(out, 0);
  // A text counts its value in UTF-16 units and a binary value in bytes: "Host" with its NUL takes
  // 10 bytes and is recorded as 5.
  PutVersionU16(out, static_cast<uint16_t>(node.isText ? node.value.size() / 2 : node.value.size()));
  PutVersionU16(out, node.isText ? 1 : 0);
  for (char16_t unit : node.key) PutVersionU16(out, unit);
  PutVersionU16(out, 0);
  PadFrom(out, origin);
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const Node& child : node.children) {
    // Padding goes in before a child and not after it, so a node's own length leaves out the gap
    // to its next sibling.
    PadFrom(out, origin);
    PutNode(out, child, origin);
  }
  const auto length = static_cast<uint16_t>(out.size() - start);
  out[start] = static_cast<uint8_t>(length);
  out[start + 1] = static_cast<uint8_t>(length >> 8);
}

Bytes Block() {
  const Node root{u"VS_VERSION_INFO", false, Bytes{0xBD, 0x04, 0xEF, 0xFE, 1, 0, 1, 0}, {
      Node{u"StringFileInfo", true, {}, {
          Node{u"040904E4", true, {}, {
              Node{u"FileDescription", true, TextValue(u"Host"), {}},
              Node{u"Empty", true, {}, {}},
          }},
      }},
      Node{u"VarFileInfo", true, {}, {
          Node{u"Translation", false, Bytes{0x09, 0x04, 0xE4, 0x04, 0x07, 0x04, 0xB0, 0x04}, {}},
      }},
  }};
  Bytes block;
  PutNode(block, root, 0);
  return block;
}

TEST(VersionBlockTest, TheBuilderLaysOutNodesAsTheResourceCompilerDoes) {
  // Root header, key "VS_VERSION_INFO" with its NUL (32 bytes) padded to 40, then the value.
  const Bytes block = Block();
  EXPECT_EQ(block[0] | block[1] << 8, static_cast<int>(block.size()));
  EXPECT_EQ(Bytes(block.begin() + 2, block.begin() + 6), (Bytes{8, 0, 0, 0}));
  EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 44), (Bytes{0xBD, 0x04, 0xEF, 0xFE}));
}

TEST(VersionBlockTest, QueriesFindValuesByPathWithoutRegardToCase) {
  const Bytes block = Block();
  struct Case {
    std::u16string path;
    uint32_t length;
    bool isText;
    Bytes firstBytes;
  } cases[] = {
      {u"\\", 8, false, {0xBD, 0x04, 0xEF, 0xFE}},
      {u"", 8, false, {0xBD, 0x04, 0xEF, 0xFE}},
      {u"\\VarFileInfo\\Translation", 8, false, {0x09, 0x04, 0xE4, 0x04}},
      {u"\\varfileinfo\\TRANSLATION", 8, false, {0x09, 0x04, 0xE4, 0x04}},
      {u"\\StringFileInfo\\040904e4\\FileDescription", 5, true, {'H', 0, 'o', 0, 's', 0, 't', 0, 0, 0}},
      {u"StringFileInfo\\\\040904E4\\FileDescription\\", 5, true, {'H', 0}},
      {u"\\StringFileInfo\\040904E4\\Empty", 0, true, {}},
      {u"\\StringFileInfo", 0, true, {}},
  };
  // Repeated and trailing backslashes make no difference, and an empty path means the root. A node
  // without a value is still found, with length 0, which differs from a failed query.
  for (const Case& c : cases) {
    auto value = plat::VersionBlock::Query(block, c.path);
    ASSERT_TRUE(value) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(value->length, c.length);
    EXPECT_EQ(value->isText, c.isText);
    ASSERT_LE(value->offset + c.firstBytes.size(), block.size());
    EXPECT_EQ(Bytes(block.begin() + static_cast<std::ptrdiff_t>(value->offset),
                    block.begin() + static_cast<std::ptrdiff_t>(value->offset + c.firstBytes.size())),
              c.firstBytes);
  }
  // These cover a key that merely begins like the wanted one, an absent string, a step below a
  // node without children, and a key that exists only at a deeper level.
  for (std::u16string missing : {u"\\VarFileInfo\\Translations", u"\\StringFileInfo\\040904E4\\ProductName",
                                 u"\\VarFileInfo\\Translation\\More", u"\\Translation"}) {
    EXPECT_FALSE(plat::VersionBlock::Query(block, missing)) << std::string(missing.begin(), missing.end());
  }
}

TEST(VersionBlockTest, DamagedLengthsFailTheQueryWithoutReadingPastTheBlock) {
  const Bytes good = Block();
  // VarFileInfo comes after StringFileInfo, so the query has to step over the damaged child to
  // reach its target.
  const std::u16string path = u"\\VarFileInfo\\Translation";
  ASSERT_TRUE(plat::VersionBlock::Query(good, path));
  const size_t stringFileInfo = 48;  // after the root's header, key and 8-byte value
  struct Case {
    const char* what;
    size_t offset;
    uint16_t value;
  } cases[] = {
      {"root longer than the block", 0, static_cast<uint16_t>(good.size() + 1)},
      {"root shorter than its header", 0, 4},
      {"a child longer than its parent", stringFileInfo, 0x7FFF},
      {"a child of length 0", stringFileInfo, 0},
  };
  // The root's length must lie between its 6-byte header and the block size. A child of length 0
  // would give a walk over the siblings no way forward.
  for (const Case& c : cases) {
    Bytes bad = good;
    bad[c.offset] = static_cast<uint8_t>(c.value);
    bad[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
    EXPECT_FALSE(plat::VersionBlock::Query(bad, path)) << c.what;
  }
  // Two bytes cannot hold even the 6-byte header, so the block is refused whatever length it
  // claims.
  EXPECT_FALSE(plat::VersionBlock::Query(Bytes{6, 0}, u"\\"));
  EXPECT_FALSE(plat::VersionBlock::Query(Bytes{}, u"\\"));
}

TEST(VersionBlockTest, AValueLongerThanItsNodeIsCutToTheNode) {
  Bytes block = Block();
  // FileDescription claims 200 characters.
  auto value = plat::VersionBlock::Query(block, u"\\StringFileInfo\\040904E4\\FileDescription");
  ASSERT_TRUE(value);
  // The node's header, then "FileDescription" and its NUL (32 bytes) padded to 34.
  const size_t valueLengthField = value->offset - 38;
  // 200 fits the low byte, and the high byte is already zero.
  block[valueLengthField] = 200;
  auto cut = plat::VersionBlock::Query(block, u"\\StringFileInfo\\040904E4\\FileDescription");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->offset, value->offset);
  // The node ends 10 bytes after the value starts, which leaves room for 5 units however many are
  // claimed.
  EXPECT_EQ(cut->length, 5u);
}

}  // namespace
