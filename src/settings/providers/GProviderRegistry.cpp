/*
 * Files providers by capability and opens sessions or channels through the first one that
 * delivers. Register reads the capability word and puts the provider into the port list, the
 * session list or both; the open calls then walk one list in registration order. The entries hold
 * plain pointers, so a provider must stay alive until Unregister has dropped its name.
 */
#include "settings/providers/GProviderRegistry.h"

#include <algorithm>

#include "pipeline/GOutputChannel.h"
#include "settings/providers/GDeviceSession.h"
#include "settings/providers/GProvider.h"

namespace {

bool HasPortBits(uint32_t capability) { return (capability & GProvider::kPortBits) != 0; }
// Being above 0xFFFF is the same as having some bit from 16 up: 0x10000 and 0x10001 pass, 0xFFFF
// does not.
bool HasSessionBits(uint32_t capability) { return capability > GProvider::kPortBits; }

bool SameName(const OLCString& a, const OLCString& b) {
  // The lengths must be compared first, because std::equal reads as many characters from b as a
  // has.
  return a.Length() == b.Length() && std::equal(a.Data(), a.Data() + a.Length(), b.Data());
}

// The provider's word holds every requested bit (its own answer is not asked: asking may
// reach a device).
bool CanDo(const GProvider& provider, uint32_t capability) {
  return (provider.Capability() & capability) == capability;
}

}  // namespace

GProviderRegistry::GProviderRegistry() = default;
GProviderRegistry::~GProviderRegistry() = default;

GProviderRegistry& GProviderRegistry::Instance() {
  static GProviderRegistry registry;
  return registry;
}

int32_t GProviderRegistry::Register(GProvider* provider, const OLCString& name) {
  // Both lists are searched even for a provider that would enter only one, since Find and
  // Unregister treat a name as one key across the two.
  if (provider == nullptr || FindIn(ports_, name) != nullptr || FindIn(sessions_, name) != nullptr) return 1;
  // The word is sorted on once, here. 0x10001 enters both lists; 0 enters neither, and the call
  // still returns 0.
  const uint32_t capability = provider->Capability();
  if (HasPortBits(capability)) ports_.push_back({name, provider});
  if (HasSessionBits(capability)) sessions_.push_back({name, provider});
  return 0;
}

int32_t GProviderRegistry::Unregister(const OLCString& name) {
  for (auto* list : {&ports_, &sessions_}) {
    // Only the entries go, not the provider; a name that is in neither list is no error.
    std::erase_if(*list, [&](const Entry& entry) { return SameName(entry.name, name); });
  }
  return 0;
}

std::unique_ptr<GDeviceSession> GProviderRegistry::OpenSession(GDriver* driver, const OLWString& portName,
                                                               uint32_t capability) {
  for (const Entry& entry : sessions_) {
    if (!CanDo(*entry.provider, capability)) continue;
    // A capable provider that returns null does not end the search; the next one is tried.
    if (auto session = entry.provider->OpenSession(driver, entry.name, capability, portName)) return session;
  }
  return nullptr;
}

std::unique_ptr<GOutputChannel> GProviderRegistry::OpenPort(pipeline::JobDriver* context, const OLWString& portName,
                                                            uint32_t capability) {
  for (const Entry& entry : ports_) {
    if (!CanDo(*entry.provider, capability)) continue;
    if (auto channel = entry.provider->OpenPort(context, entry.name, capability, portName)) return channel;
  }
  return nullptr;
}

GOutputChannel* GProviderRegistry::OpenPort(pipeline::JobDriver* driver, const OLWString& outputName,
                                            int32_t capability) {
  // The cast selects the overload that returns a unique_ptr; with the signed value this function
  // would call itself without end. After release() the caller must delete the channel.
  return OpenPort(driver, outputName, static_cast<uint32_t>(capability)).release();
}

int32_t GProviderRegistry::CountProviders(uint32_t capability) const {
  int32_t count = 0;
  // A request of 0 meets neither condition and counts 0.
  if (HasPortBits(capability)) count += CountIn(ports_, capability);
  if (HasSessionBits(capability)) count += CountIn(sessions_, capability);
  return count;
}

GProvider* GProviderRegistry::Find(const OLCString& name) const {
  GProvider* provider = FindIn(ports_, name);
  return provider != nullptr ? provider : FindIn(sessions_, name);
}

GProvider* GProviderRegistry::FindIn(const std::vector<Entry>& list, const OLCString& name) {
  auto found = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return SameName(entry.name, name); });
  return found == list.end() ? nullptr : found->provider;
}

int32_t GProviderRegistry::CountIn(const std::vector<Entry>& list, uint32_t capability) {
  // Unlike CanDo, this asks the virtual Supports, so counting may reach devices.
  return static_cast<int32_t>(std::count_if(list.begin(), list.end(), [&](const Entry& entry) {
    return entry.provider->Supports(capability);
  }));
}
