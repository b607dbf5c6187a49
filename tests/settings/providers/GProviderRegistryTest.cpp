/*
 * Checks the registry that finds providers by name and opens device sessions and output channels
 * through them. A provider's capability word decides whether it goes into the session list, the
 * port list or both. Opening walks the matching list in order of registration, skips providers
 * that lack a requested bit, and stops at the first one that returns an object. The fakes count
 * how often they were asked, so the tests see the path as well as the result.
 */
#include "settings/providers/GProviderRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/GOutputChannel.h"
#include "settings/providers/GDeviceSession.h"
#include "settings/providers/GProvider.h"

namespace {

// Keeps the name it was opened with, so a test can see which registered name the registry handed
// to the provider.
class FakeSession : public GDeviceSession {
 public:
  FakeSession(GProvider* provider, const OLCString& registeredName, const OLWString& port)
      : GDeviceSession(provider, nullptr, port), registeredName_(registeredName) {}
  bool HasModelName() const override { return false; }
  uint16_t Update(MPersistentObject*, int32_t) override { return 0; }
  const OLCString& RegisteredName() const { return registeredName_; }

 private:
  OLCString registeredName_;
};

class FakeChannel : public GOutputChannel {
 public:
  explicit FakeChannel(const OLCString& name) : GOutputChannel(name) {}
  // Reports the full count as written and keeps none of the data.
  uint16_t Write(const void*, uint32_t count, uint32_t& written) override {
    written = count;
    return 0;
  }
  bool IsOpen() override { return true; }
};

// A provider with a fixed capability word that opens a session or channel only when told
// to, and counts what it was asked.
class FakeProvider : public GProvider {
 public:
  FakeProvider(uint32_t capability, bool opens) : capability_(capability), opens_(opens) {}
  uint32_t Capability() const override { return capability_; }
  std::unique_ptr<GDeviceSession> OpenSession(GDriver*, const OLCString& name, uint32_t,
                                              const OLWString& port) override {
    // Counted before the refusal, so a provider that opens nothing still shows that it was asked.
    ++asked;
    if (!opens_) return nullptr;
    return std::make_unique<FakeSession>(this, name, port);
  }
  std::unique_ptr<GOutputChannel> OpenPort(pipeline::JobDriver*, const OLCString& name, uint32_t,
                                           const OLWString&) override {
    ++asked;
    if (!opens_) return nullptr;
    return std::make_unique<FakeChannel>(name);
  }
  int asked = 0;

 private:
  uint32_t capability_;
  bool opens_;
};

TEST(GProviderRegistry, RegisteringATakenNameAnswersOneAndKeepsTheFirst) {
  GProviderRegistry registry;
  FakeProvider first(0x10000, true);
  FakeProvider second(0x10000, true);
  EXPECT_EQ(registry.Register(&first, "RUZUR 1.0"), 0);
  EXPECT_EQ(registry.Register(&second, "RUZUR 1.0"), 1);
  EXPECT_EQ(registry.Find("RUZUR 1.0"), &first);
  // The refused provider has the same capability bit, so a count of 1 shows that it was not added
  // to the list.
  EXPECT_EQ(registry.CountProviders(0x10000), 1);
}

TEST(GProviderRegistry, NamesCompareExactly) {
  GProviderRegistry registry;
  FakeProvider provider(0x10000, true);
  ASSERT_EQ(registry.Register(&provider, "RUZUR 1.0"), 0);
  EXPECT_EQ(registry.Find("ruzur 1.0"), nullptr);
  EXPECT_EQ(registry.Find("RUZUR 1.0 "), nullptr);
  // The name is 11 bytes long: the nine of RUZUR 1.0, a zero byte and an x. It must not match by
  // being cut at the zero.
  EXPECT_EQ(registry.Find(OLCString("RUZUR 1.0\0x", 11)), nullptr);
  // The same provider may be registered again under another name.
  EXPECT_EQ(registry.Register(&provider, "RUZUR 1.1"), 0);
}

TEST(GProviderRegistry, AProviderWithBothKindsOfBitsIsInBothListsAndCountsTwice) {
  GProviderRegistry registry;
  FakeProvider both(0x10001, false);
  ASSERT_EQ(registry.Register(&both, "both"), 0);
  // The query has a bit of each kind, so the one provider is counted once per list. Asking for
  // 0x10000 or 0x1 alone looks at a single list and gives 1.
  EXPECT_EQ(registry.CountProviders(0x10001), 2);
  EXPECT_EQ(registry.CountProviders(0x10000), 1);
  EXPECT_EQ(registry.CountProviders(0x1), 1);
  EXPECT_EQ(registry.CountProviders(0x20000), 0);
  // Unregistering takes it out of both lists.
  EXPECT_EQ(registry.Unregister("both"), 0);
  EXPECT_EQ(registry.CountProviders(0x10001), 0);
  EXPECT_EQ(registry.Find("both"), nullptr);
  // The name is free again after Unregister, so this answers 0 and not 1.
  EXPECT_EQ(registry.Register(&both, "both"), 0);
}

TEST(GProviderRegistry, OpenSessionAsksOnlyProvidersWithEveryBitInOrderAndTheFirstSessionWins) {
  GProviderRegistry registry;
  FakeProvider other(0x20000, true);
  FakeProvider refusing(0x10000, false);
  FakeProvider opening(0x30000, true);
  FakeProvider later(0x10000, true);
  ASSERT_EQ(registry.Register(&other, "other"), 0);
  ASSERT_EQ(registry.Register(&refusing, "refusing"), 0);
  ASSERT_EQ(registry.Register(&opening, "opening"), 0);
  ASSERT_EQ(registry.Register(&later, "later"), 0);

  // For 0x10000, "other" with 0x20000 is passed over and "refusing" is asked but returns null.
  // "opening" matches because 0x30000 contains the bit, and "later" is not reached.
  std::unique_ptr<GDeviceSession> session = registry.OpenSession(nullptr, u"NE01:", 0x10000);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->Provider(), &opening);
  EXPECT_EQ(session->PortName(), OLWString(u"NE01:"));
  // The cast holds because FakeProvider creates no other kind of session.
  EXPECT_EQ(static_cast<FakeSession&>(*session).RegisteredName(), OLCString("opening"));
  EXPECT_EQ(other.asked, 0);
  EXPECT_EQ(refusing.asked, 1);
  EXPECT_EQ(later.asked, 0);
}

TEST(GProviderRegistry, NoSessionWhenNoProviderOpensOne) {
  GProviderRegistry registry;
  FakeProvider refusing(0x10000, false);
  // An empty registry answers null, just as one whose sole provider refuses.
  EXPECT_EQ(registry.OpenSession(nullptr, u"LPT1:", 0x10000), nullptr);
  ASSERT_EQ(registry.Register(&refusing, "refusing"), 0);
  EXPECT_EQ(registry.OpenSession(nullptr, u"LPT1:", 0x10000), nullptr);
}

TEST(GProviderRegistry, OpenPortGoesOverThePortListAndServesThePipeline) {
  GProviderRegistry registry;
  FakeProvider session(0x10000, true);
  FakeProvider port(0x0003, true);
  ASSERT_EQ(registry.Register(&session, "session"), 0);
  ASSERT_EQ(registry.Register(&port, "port"), 0);
  // Calls through the pipeline's interface to show that the registry can stand in as its port
  // opener.
  pipeline::PortOpener& opener = registry;
  std::unique_ptr<GOutputChannel> channel(opener.OpenPort(nullptr, u"LPT1:", 0x0001));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Name(), OLCString("port"));
  EXPECT_EQ(session.asked, 0);
  // The port provider has bits 0x0003, so a request for 0x0004 finds no match even though that
  // provider would open.
  EXPECT_EQ(registry.OpenPort(nullptr, OLWString(u"LPT1:"), 0x0004u), nullptr);
}

TEST(GProviderRegistry, TheProcessHasOneRegistry) {
  EXPECT_EQ(&GProviderRegistry::Instance(), &GProviderRegistry::Instance());
}

}  // namespace
