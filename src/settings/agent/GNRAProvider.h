#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"
#include "platform/WinTypes.h"
#include "settings/providers/GProvider.h"

// The session provider for the network registry agent, a separate process that owns a
// window of class "ruzur" and reads and writes the printers' printer data for the driver
// when sent the registered message "RUZUR_CLIENT_REQUEST". The module registers one under
// "RUZUR 1.0" at load. It finds the agent lazily and forgets it after every request round,
// so each round looks the agent's window up again; whether it is supported tells whether
// the agent runs.
//
// The provider keeps two composites of object descriptors (GPMLDescriptor), stored and
// compared with it; nothing else reads them.
class GNRAProvider : public Persistable<GNRAProvider, GProvider> {
 public:
  static constexpr uint16_t kClassId = 957;
  static constexpr uint32_t kVersion = 1;
  // The window class and the registered message of the agent, and what the message's
  // first parameter always holds.
  static constexpr const char16_t* kAgentWindowClass = u"ruzur";
  static constexpr const char16_t* kAgentMessage = u"RUZUR_CLIENT_REQUEST";
  static constexpr WPARAM kRequestKind = 3;
  // The request codes of one round, sent in this order.
  static constexpr LPARAM kPrepareCode = 6;
  static constexpr LPARAM kAnswerCode = 1;

  GNRAProvider();
  // Copies the composites; the copy is not connected.
  GNRAProvider(const GNRAProvider& other);
  GNRAProvider& operator=(const GNRAProvider&) = delete;
  ~GNRAProvider() override;

  uint32_t StoredSize() const override;
  // Of the same class, with the same window and message and equivalent composites.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  [[nodiscard]] std::unique_ptr<GDeviceSession> OpenSession(GDriver* driver, const OLCString& registeredName,
                                                            uint32_t capability, const OLWString& portName) override;
  uint32_t Capability() const override { return kDeviceSession; }
  // Only the device-session capability alone, and only while the agent can be reached.
  bool Supports(uint32_t capability) override;

  // Registers the message and finds the agent's window; true when both were had.
  bool Connect();
  bool IsConnected() const { return window_ != nullptr && message_ != 0; }
  // Sends one request to the agent (connecting first when needed); true when the agent
  // was reached and answered 0.
  [[nodiscard]] bool SendRequest(LPARAM code);
  // Forgets the window and the message.
  void Disconnect();

  MPersistentComposite& FirstDescriptors() { return *first_; }
  MPersistentComposite& SecondDescriptors() { return *second_; }

 private:
  friend class PersistablePart<GNRAProvider, GProvider>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  HWND window_ = nullptr;
  UINT message_ = 0;
  std::unique_ptr<MPersistentComposite> first_;
  std::unique_ptr<MPersistentComposite> second_;
};

extern template class PersistablePart<GNRAProvider, GProvider>;
