#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "pipeline/services/PortOpener.h"

class GDeviceSession;
class GDriver;
class GOutputChannel;
class GProvider;

// The process's providers by name, in two lists kept in registration order: the port
// list holds the providers whose capability word has any of the low 16 bits, the session
// list those whose word is above 0xFFFF (a provider with both is in both). Names compare
// exactly. The registry owns no provider: whoever registers one removes it before
// deleting it. Registration happens at module load and unload only, so the registry takes
// no lock. It is the pipeline's port opener once installed there.
class GProviderRegistry : public pipeline::PortOpener {
 public:
  GProviderRegistry();
  GProviderRegistry(const GProviderRegistry&) = delete;
  GProviderRegistry& operator=(const GProviderRegistry&) = delete;
  ~GProviderRegistry() override;

  static GProviderRegistry& Instance();

  // 1, changing nothing, when the name is in either list already; else 0 (the provider
  // goes into the lists its capability word names).
  int32_t Register(GProvider* provider, const OLCString& name);
  // Removes the name from both lists; 0.
  int32_t Unregister(const OLCString& name);

  // The first session that a provider of the session list able to do every requested
  // bit opens, asked in order; null when none does. The caller owns it.
  [[nodiscard]] std::unique_ptr<GDeviceSession> OpenSession(GDriver* driver, const OLWString& portName,
                                                            uint32_t capability);
  // The same over the port list, for a job's output channel.
  [[nodiscard]] std::unique_ptr<GOutputChannel> OpenPort(pipeline::JobDriver* context, const OLWString& portName,
                                                         uint32_t capability);
  // The pipeline's seam: OpenPort, the channel handed over as a raw owned pointer.
  [[nodiscard]] GOutputChannel* OpenPort(pipeline::JobDriver* driver, const OLWString& outputName,
                                         int32_t capability) override;
  // The providers that support the request, in the port list (when it has low bits) and
  // in the session list (when it is above 0xFFFF): one in both lists counts twice.
  int32_t CountProviders(uint32_t capability) const;
  // The provider under the name, the port list first; null when none.
  GProvider* Find(const OLCString& name) const;

 private:
  struct Entry {
    OLCString name;
    GProvider* provider;
  };
  static GProvider* FindIn(const std::vector<Entry>& list, const OLCString& name);
  static int32_t CountIn(const std::vector<Entry>& list, uint32_t capability);

  std::vector<Entry> ports_;
  std::vector<Entry> sessions_;
};
