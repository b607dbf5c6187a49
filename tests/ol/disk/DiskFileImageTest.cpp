// The disk structures' file images are a stored format: a fixed sequence of operations
// must leave the very bytes it left when the images were pinned here.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DiskFileFixture.h"
#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "support/Sha256.h"

namespace ol::test {
namespace {

std::string BinaryKey(std::mt19937_64& random) {
  std::array<char, 16> key{};
  const uint64_t high = random();
  const uint64_t low = random();
  std::memcpy(key.data(), &high, 8);
  std::memcpy(key.data() + 8, &low, 8);
  return std::string(key.data(), key.size());
}

std::string TextKey(int i) { return "text" + std::to_string(i * 37 % 1000); }

class DiskFileImageTest : public DiskFileTest {};

TEST(Sha256Test, KnownDigests) {
  auto digest = [](const std::string& text) {
    return plat::test::Sha256Hex({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Splits, merges, borrowing, root growth and shrinking, freed nodes taken again, value
// replacement, a second tree with its own header block, and emptying a tree.
TEST_F(DiskFileImageTest, BTreeOperationsLeaveThePinnedImage) {
  std::mt19937_64 random(410);
  std::vector<std::string> keys;
  for (int i = 0; i < 700; ++i) keys.push_back(BinaryKey(random));
  {
    OLFileSpaceManager manager(Path());
    OLDiskBTree tree(manager, 10, false, 16, true);
    std::string found;
    int32_t value = 0;
    for (int i = 0; i < 600; ++i) ASSERT_EQ(tree.InsertKey(keys[i], i), 1);
    for (int i = 0; i < 600; i += 3) ASSERT_EQ(tree.RemoveKey(keys[i], found, value), 1);
    for (int i = 1; i < 600; i += 5)
      if (i % 3 != 0) {
        ASSERT_EQ(tree.ReplaceValue(keys[i], -i, value), 1);
      }
    for (int i = 600; i < 700; ++i) ASSERT_EQ(tree.InsertKey(keys[i], i), 1);
    ASSERT_FALSE(tree.HadError());
  }
  {
    OLFileSpaceManager manager(Path());
    OLDiskBTree first(manager, 10, false, 16, true);
    OLDiskBTree second(manager, 4, true, 12, false, -1, false, 3, 2);
    std::string found;
    int32_t value = 0;
    for (int i = 200; i > 0; --i) ASSERT_EQ(second.InsertKey(TextKey(i), i), 1);
    for (int i = 1; i <= 200; i += 2) ASSERT_EQ(second.RemoveKey(TextKey(i), found, value), 1);
    // The pinned image below checks every removal.
    for (int i = 2; i < 700; i += 7) static_cast<void>(first.RemoveKey(keys[i], found, value));
    ASSERT_TRUE(second.DeleteAllNodes());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(second.InsertKey(TextKey(i), i), 1);
    ASSERT_FALSE(first.HadError() || second.HadError());
  }
  const std::vector<uint8_t> bytes = Bytes();
  EXPECT_EQ(bytes.size(), 26556u);
  EXPECT_EQ(plat::test::Sha256Hex(bytes), "df0b7be0d920a8a10bf8e77fb093cfd7edf64d24e8ffb28e915ab5e9aad3e455");
}

}  // namespace
}  // namespace ol::test
