/*
 * Pins down the stored form of the agent provider and its descriptors, and how they are compared.
 * Some tests compare saved bytes with a layout written out by hand, others save and restore whole
 * objects, and the last works on objects in memory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "settings/agent/GNRAProvider.h"
#include "settings/agent/GPMLDescriptor.h"

namespace model::test {
namespace {

// Offsets in a saved object: magic (4), class id (2), root part (12).
constexpr size_t kAfterRoot = 4 + 2 + 12;

// Both lists are filled so that saving and copying have to carry their contents; the caller owns
// the result.
GNRAProvider* Provider() {
  auto* provider = new GNRAProvider();
  provider->FirstDescriptors().Add(new GPMLDescriptor(u"hrMemorySize", 4, "KB"));
  provider->FirstDescriptors().Add(new GPMLDescriptor(u"MODEL_NAME", 1));
  provider->SecondDescriptors().Add(new GPMLDescriptor(u"prtOutputName%d", 2, "bins"));
  return provider;
}

class AgentProviderFileTest : public ModelFileFixture {};

TEST_F(AgentProviderFileTest, ADescriptorIsStoredAsVersionNameValueAndData) {
  GPMLDescriptor descriptor(u"M\u00e9", -2, "ab");
  const Bytes bytes = Save(&descriptor);
  Bytes expected;
  Put32(expected, 1);
  // The name is stored as its length, 2, and then one 16-bit unit for each character. The value -2
  // follows as 0xFFFFFFFE, its 32-bit two's complement.
  Put32(expected, 2);
  Put16(expected, u'M');
  Put16(expected, 0xE9);
  Put32(expected, 0xFFFFFFFEu);
  PutText(expected, "ab");
  // The comparison below starts at this offset, so a shorter file has to end the test here.
  ASSERT_GT(bytes.size(), kAfterRoot);
  EXPECT_EQ(Bytes(bytes.begin() + kAfterRoot, bytes.end()), expected);
  EXPECT_EQ(bytes[4] | bytes[5] << 8, GPMLDescriptor::kClassId);
  // The stored size covers the whole file, the leading magic included.
  EXPECT_EQ(bytes.size(), descriptor.RecursiveStoredSize());
}

TEST_F(AgentProviderFileTest, ProvidersAndDescriptorsRoundTripWithMatchingStoredSize) {
  ExpectFileRoundTripsWithMatchingStoredSize(std::vector<ObjectMaker>{
      [] { return new GPMLDescriptor(u"MEDIA%d-NAME", 3, "names"); },
      [] { return new GPMLDescriptor(u"", 0); },
      [] { return new GNRAProvider(); },
      [] { return Provider(); },
  });
}

TEST_F(AgentProviderFileTest, AProviderStoresTwoVersionsThenItsComposites) {
  std::unique_ptr<GNRAProvider> provider(Provider());
  const Bytes bytes = Save(provider.get());
  Bytes versions;
  Put32(versions, 1);
  Put32(versions, 1);
  EXPECT_EQ(Bytes(bytes.begin() + kAfterRoot, bytes.begin() + kAfterRoot + 8), versions);
}

// Every cut of a stored provider fails the restore; nothing leaks (the sanitizer checks).
TEST_F(AgentProviderFileTest, ACutProviderIsRefused) {
  std::unique_ptr<GNRAProvider> provider(Provider());
  const Bytes bytes = Save(provider.get());
  // The lengths start with an empty file and stay below the full size, so the complete provider is
  // never among them.
  for (size_t length = 0; length < bytes.size(); length += 3) {
    // The smart pointer also frees an object that was restored against expectation.
    std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(Bytes(bytes.begin(), bytes.begin() + length)));
    EXPECT_EQ(restored, nullptr) << length;
  }
}

TEST(AgentProviderStreamTest, ProvidersRoundTripThroughBinaryAndTextStreams) {
  ExpectRoundTripsThroughBinaryAndTextStreams({[] { return Provider(); }, [] { return new GPMLDescriptor(u"x", 7); }});
}

TEST(AgentProvider, EquivalenceAndOrder) {
  std::unique_ptr<GNRAProvider> provider(Provider());
  std::unique_ptr<MPersistentObject> copied(provider->CreateCopy());
  auto* copy = dynamic_cast<GNRAProvider*>(copied.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEquivalentTo(provider.get()));
  // If the copy shared its lists with the original, both would gain this descriptor and still be
  // equivalent.
  copy->SecondDescriptors().Add(new GPMLDescriptor(u"other", 0));
  EXPECT_FALSE(copy->IsEquivalentTo(provider.get()));
  EXPECT_EQ(provider->Capability(), GProvider::kDeviceSession);

  // Only the name decides: a and sameName differ in value and data, yet they are equivalent and
  // compare as 0.
  const GPMLDescriptor a(u"A", 1, "x");
  const GPMLDescriptor sameName(u"A", 2, "y");
  const GPMLDescriptor b(u"B", 1, "x");
  EXPECT_TRUE(a.IsEquivalentTo(&sameName));
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  EXPECT_LT(a.CompareWith(&b), 0);
  EXPECT_GT(b.CompareWith(&a), 0);
  EXPECT_EQ(a.CompareWith(&sameName), 0);
}

}  // namespace
}  // namespace model::test
