#include "model/ondisk/OnDiskFileIdentity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace model::test {
namespace {

std::string NameOf(const OnDiskFileIdentity::Ref& identity) {
  const OLCString name = identity->Name();
  return std::string(name.Data(), name.Length());
}

TEST(OnDiskFileIdentityTest, KeepsEveryNameWholeWhereverItsFolderPartEnds) {
  // Names one after another share their folder part when it is the same; none may
  // lose or gain a character by it.
  const char* const names[] = {"C:\\spool\\rpgA1.tmp", "C:\\spool\\rpgA2.tmp", "C:\\other\\rpgA2.tmp",
                               "C:\\spool\\",          "plain.tmp",          "a/b/c.dat",
                               "\\x",                  "C:\\spool\\rpgA1.tmp"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const OnDiskFileIdentity::Ref identity = OnDiskFileIdentity::Make(name);
    ASSERT_TRUE(identity);
    EXPECT_EQ(NameOf(identity), name);
    EXPECT_EQ(identity->NameLength(), std::string_view(name).size());
    EXPECT_TRUE(identity->HasName(name));
    EXPECT_FALSE(identity->HasName(std::string(name) + "x"));
    EXPECT_FALSE(identity->Seal().IsSet());
  }
  EXPECT_FALSE(OnDiskFileIdentity::Make(""));

  // A name read from stored data may hold a NUL; it is kept byte for byte.
  const std::string withNul("C:\\spool\\a\0b.tmp", 16);
  const OnDiskFileIdentity::Ref odd = OnDiskFileIdentity::Make(withNul);
  EXPECT_EQ(NameOf(odd), withNul);
  EXPECT_EQ(odd->NameLength(), withNul.size());
  EXPECT_TRUE(odd->HasName(withNul));
}

TEST(OnDiskFileIdentityTest, NamesOfOneFolderStayApartWhileTheyShareIt) {
  const OnDiskFileIdentity::Ref first = OnDiskFileIdentity::Make("C:\\spool\\one.tmp");
  const OnDiskFileIdentity::Ref second = OnDiskFileIdentity::Make("C:\\spool\\two.tmp");
  const OnDiskFileIdentity::Ref elsewhere = OnDiskFileIdentity::Make("D:\\one.tmp");
  const OnDiskFileIdentity::Ref third = OnDiskFileIdentity::Make("C:\\spool\\three.tmp");
  EXPECT_EQ(NameOf(first), "C:\\spool\\one.tmp");
  EXPECT_EQ(NameOf(second), "C:\\spool\\two.tmp");
  EXPECT_EQ(NameOf(elsewhere), "D:\\one.tmp");
  EXPECT_EQ(NameOf(third), "C:\\spool\\three.tmp");
  EXPECT_FALSE(first->HasName("C:\\spool\\two.tmp"));
  EXPECT_FALSE(elsewhere->HasName("C:\\spool\\one.tmp"));
}

TEST(OnDiskFileIdentityTest, TheSharedSealIsTheIdentitysOwnAndKeepsItAlive) {
  OnDiskFileIdentity::Ref identity = OnDiskFileIdentity::Make("C:\\spool\\sealed.tmp");
  const OnDiskFileIdentity::Ref copy = identity;
  std::shared_ptr<OLFileSeal> seal = OnDiskFileIdentity::SharedSeal(identity);
  ASSERT_NE(seal, nullptr);
  seal->size = 12;
  seal->checksum = 0x1234;
  EXPECT_EQ(copy->Seal(), *seal);

  // The last holder is the seal's user: the identity lives on, name and all, until it
  // lets go.
  identity = OnDiskFileIdentity::Ref();
  OnDiskFileIdentity::Ref alone = OnDiskFileIdentity::Make("C:\\spool\\alone.tmp");
  std::shared_ptr<OLFileSeal> held = OnDiskFileIdentity::SharedSeal(alone);
  alone = OnDiskFileIdentity::Ref();
  held->size = 7;
  EXPECT_EQ(held->size, 7);
  EXPECT_EQ(OnDiskFileIdentity::SharedSeal(OnDiskFileIdentity::Ref()), nullptr);
}

}  // namespace
}  // namespace model::test
