#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "settings/agent/NRAPrinterData.h"
#include "settings/providers/GDeviceSession.h"

class GNRAProvider;

// One device auto-configuration through the network registry agent. The session writes
// every question as a printer-data value holding a placeholder (pass 0), wakes the agent,
// which replaces the placeholders of the questions the printer answered, and reads the
// values back into the device configuration (pass 1). The handlers of the configuration's
// attributes (NRAHandlers.h) do the writing and reading. The printer is opened when the
// session is made and closed when it is deleted.
class GNRASession : public GDeviceSession {
 public:
  // Result codes of the handlers and of Update.
  static constexpr uint16_t kDone = 0;
  static constexpr uint16_t kValueFailed = 1;
  static constexpr uint16_t kNoHandler = 6;
  static constexpr uint16_t kUnknownModel = 8;
  static constexpr uint16_t kRequestFailed = 602;

  // Opens the driver's printer, names the agent ("RegistryAgentName" = "RUZUR"), clears
  // the request flag and reads a model name the printer reported before.
  GNRASession(GNRAProvider* provider, const OLCString& registeredName, GDriver* driver, const OLWString& portName);
  ~GNRASession() override;

  bool HasModelName() const override { return !ModelName().IsEmpty(); }
  // Questions, one request round, answers. 1 when the configuration has no device
  // configuration or a question could not be written; 602 when the agent did not answer.
  [[nodiscard]] uint16_t Update(MPersistentObject* configuration, int32_t checkModel) override;

  // One request round: sets the request flag, sends the agent its two requests and
  // forgets the agent's window again; the flag is cleared when the round fails.
  [[nodiscard]] bool Request();

  NRAPrinterData& PrinterData() { return printerData_; }
  // The device configuration being updated (null outside Update).
  MPersistentObject* DeviceConfiguration() const { return deviceConfiguration_; }
  // The configuration handed to Update (null outside it).
  MPersistentObject* Configuration() const { return configuration_; }
  bool ChecksModel() const { return checkModel_ != 0; }
  const OLCString& RegisteredName() const { return registeredName_; }
  const OLWString& PrinterName() const { return printerName_; }

 private:
  static OLWString PrinterNameOf(const GDriver* driver);

  GNRAProvider* agent_;
  OLCString registeredName_;
  OLWString printerName_;
  NRAPrinterData printerData_;
  MPersistentObject* configuration_ = nullptr;
  MPersistentObject* deviceConfiguration_ = nullptr;
  int32_t checkModel_ = 0;
};
