#include "settings/agent/GNRASession.h"

#include "driver/GDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "model/values/TextConversion.h"
#include "settings/agent/GNRAProvider.h"
#include "settings/agent/NRAHandlers.h"

namespace {

const OLWString kAgentNameValue(u"RegistryAgentName");
const OLWString kAgentName(u"RUZUR");
const OLWString kRequestFlag(u"KzrdbUpdateRequest");

// Puts the pointer back to null when the update ends, however it ends.
class UpdateScope {
 public:
  UpdateScope(MPersistentObject*& slot, MPersistentObject* value) : slot_(slot) { slot_ = value; }
  ~UpdateScope() { slot_ = nullptr; }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  MPersistentObject*& slot_;
};

}  // namespace

GNRASession::GNRASession(GNRAProvider* provider, const OLCString& registeredName, GDriver* driver,
                         const OLWString& portName)
    : GDeviceSession(provider, driver, portName),
      agent_(provider),
      registeredName_(registeredName),
      printerName_(PrinterNameOf(driver)),
      printerData_(printerName_) {
  // A printer that refuses these is found out by the first question written.
  static_cast<void>(printerData_.WriteText(kAgentNameValue, kAgentName));
  static_cast<void>(printerData_.WriteDword(kRequestFlag, 0));
  if (std::optional<OLWString> model = printerData_.ReadText(nra::kModelNameValue);
      model && !nra::IsNoAnswer(*model)) {
    OLCString narrow;
    static_cast<void>(WideToNarrow(*model, narrow));  // always 1
    SetModelName(narrow);
  }
}

GNRASession::~GNRASession() = default;

OLWString GNRASession::PrinterNameOf(const GDriver* driver) {
  return driver == nullptr ? OLWString() : driver->GetPrinterName();
}

uint16_t GNRASession::Update(MPersistentObject* configuration, int32_t checkModel) {
  MPersistentObject* device = configuration == nullptr ? nullptr : configuration->FindById(attr::kDeviceConfiguration);
  if (device == nullptr) return kValueFailed;
  UpdateScope configurationScope(configuration_, configuration);
  UpdateScope deviceScope(deviceConfiguration_, device);
  checkModel_ = checkModel;
  const uint16_t questions = nra::RunHandler(*this, *device, nra::Pass::kQuestions);
  if (questions != kDone && questions != kNoHandler) return questions;
  if (!Request()) return kRequestFailed;
  return nra::RunHandler(*this, *device, nra::Pass::kAnswers);
}

// The request flag is part of the conversation: when it cannot be set the agent is not
// asked, since it would not know this printer waits for answers.
bool GNRASession::Request() {
  bool answered = agent_ != nullptr && printerData_.WriteDword(kRequestFlag, 1) &&
                  agent_->SendRequest(GNRAProvider::kPrepareCode) && agent_->SendRequest(GNRAProvider::kAnswerCode);
  if (!answered) static_cast<void>(printerData_.WriteDword(kRequestFlag, 0));  // the round failed either way
  if (agent_ != nullptr) agent_->Disconnect();
  return answered;
}
