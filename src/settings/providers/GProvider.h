#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

class GDeviceSession;
class GDriver;
class GOutputChannel;

namespace pipeline {
class JobDriver;
}

// A named, persistable way of talking to devices: it opens device sessions (a two-way
// conversation in which a printer answers configuration questions) or port channels for
// a port name, and says which of the two it can do in a 32-bit capability word (the low
// 16 bits for ports, the higher ones for sessions). Providers are kept in the process's
// provider registry under the name they were registered with.
class GProvider : public PersistablePart<GProvider, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 955;
  static constexpr uint32_t kVersion = 1;
  // The device-session capability the driver asks for when it updates its configuration.
  static constexpr uint32_t kDeviceSession = 0x10000;
  // The capability bits that stand for port channels.
  static constexpr uint32_t kPortBits = 0xFFFF;

  GProvider() = default;
  GProvider(const GProvider& other) = default;
  GProvider& operator=(const GProvider& other) = default;

  // A provider is never the same as another one.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // A new session with the device behind the port (the caller owns it), or null; the
  // base opens none.
  [[nodiscard]] virtual std::unique_ptr<GDeviceSession> OpenSession(GDriver* driver, const OLCString& registeredName,
                                                                    uint32_t capability, const OLWString& portName);
  // A new output channel to the port (the caller owns it), or null; the base opens none.
  [[nodiscard]] virtual std::unique_ptr<GOutputChannel> OpenPort(pipeline::JobDriver* context,
                                                                 const OLCString& registeredName,
                                                                 uint32_t capability, const OLWString& portName);
  virtual uint32_t Capability() const = 0;
  // Whether every bit of the request is in the capability word. Not const: a provider
  // may have to reach its device to know.
  virtual bool Supports(uint32_t capability);

 private:
  friend class PersistablePart<GProvider, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GProvider, MPersistentObject>;
