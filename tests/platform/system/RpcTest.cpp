/*
 * Checks the UUID calls: the text form in both character widths, the version and variant of new
 * values, and the repeatable sequence of a seeded generator. The tests compare UUIDs mostly
 * through their text, which UuidText makes.
 */
#include "platform/system/Rpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "platform/system/UuidGenerator.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using RpcTest = plat::test::WorldTest;

// The text is copied before RpcStringFreeA releases it; the call also sets the pointer to null.
std::string UuidText(const UUID& uuid) {
  RPC_CSTR text = nullptr;
  EXPECT_EQ(UuidToStringA(&uuid, &text), RPC_S_OK);
  std::string result(reinterpret_cast<char*>(text));
  EXPECT_EQ(RpcStringFreeA(&text), RPC_S_OK);
  EXPECT_EQ(text, nullptr);
  return result;
}

TEST_F(RpcTest, TextFormIsLowerCaseHexInFiveGroups) {
  // The first three fields are written as numbers, the eight bytes in their order, two before the
  // last hyphen and six after it.
  UUID uuid{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
  EXPECT_EQ(UuidText(uuid), "0123abcd-4567-89ef-fedc-ba9876543210");

  RPC_WSTR wide = nullptr;
  ASSERT_EQ(UuidToStringW(&uuid, &wide), RPC_S_OK);
  EXPECT_EQ(std::u16string(wide), u"0123abcd-4567-89ef-fedc-ba9876543210");
  EXPECT_EQ(RpcStringFreeW(&wide), RPC_S_OK);
  EXPECT_EQ(wide, nullptr);
}

TEST_F(RpcTest, NewUuidsAreRandomVersionFour) {
  // The 4 that opens the third group is the version; 8, 9, a or b opening the fourth means its top
  // two bits are 10, the variant.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  UUID first;
  UUID second;
  ASSERT_EQ(UuidCreate(&first), RPC_S_OK);
  ASSERT_EQ(UuidCreate(&second), RPC_S_OK);
  EXPECT_TRUE(std::regex_match(UuidText(first), form)) << UuidText(first);
  EXPECT_TRUE(std::regex_match(UuidText(second), form)) << UuidText(second);
  EXPECT_NE(UuidText(first), UuidText(second));
  EXPECT_EQ(UuidCreate(nullptr), RPC_S_INVALID_ARG);
}

TEST_F(RpcTest, SeededGeneratorRepeatsItsSequence) {
  auto sequence = [] {
    plat::Current<plat::UuidGenerator>().Seed(42);
    UUID a;
    UUID b;
    UuidCreate(&a);
    UuidCreate(&b);
    return UuidText(a) + UuidText(b);
  };
  std::string once = sequence();
  // The sequence seeds the generator itself, so after the reset the equal text must come from the
  // seed and not from state left over.
  plat::World::Reset();
  EXPECT_EQ(sequence(), once);
}

}  // namespace
