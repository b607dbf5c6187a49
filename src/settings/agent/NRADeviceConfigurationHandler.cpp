// The handler of the device configuration: the model name, then every child's handler,
// and in the answers pass the auto-configuration state that tells how it went.

#include <memory>
#include <optional>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/TextConversion.h"
#include "settings/agent/GNRASession.h"
#include "settings/agent/NRAHandlers.h"

namespace nra {

namespace {

// AutoConfigState values after an answers pass.
constexpr int16_t kConfiguredWithProblems = 1;
constexpr int16_t kConfigured = 2;

// The last result other than done and no-handler wins; else no-handler when some child
// had none, which in the end counts as done.
uint16_t RunChildren(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  uint16_t result = GNRASession::kDone;
  std::unique_ptr<MCountedPtrIterator> children(attribute.NewIterator());
  while (children->Advance()) {
    MPersistentObject* child = children->Current();
    if (child == nullptr) continue;
    const uint16_t childResult = RunHandler(session, *child, pass);
    if (childResult != GNRASession::kDone && childResult != GNRASession::kNoHandler) result = childResult;
  }
  return result;
}

bool EqualNoCase(const OLCString& a, const OLCString& b) { return a.CompareWithString(b, true) == 0; }

// The model is one of the known model names: a string attribute, or a composite of them.
bool IsKnownModel(GNRASession& session, const OLCString& model) {
  MPersistentObject* known = session.DeviceConfiguration()->FindById(attr::kKnownModelNames);
  if (known == nullptr) return false;
  if (auto* name = dynamic_cast<GStringAttribute*>(known)) return EqualNoCase(name->Value(), model);
  std::unique_ptr<MCountedPtrIterator> names(known->NewIterator());
  while (names->Advance()) {
    auto* name = dynamic_cast<GStringAttribute*>(names->Current());
    if (name != nullptr && EqualNoCase(name->Value(), model)) return true;
  }
  return false;
}

// Checks the reported model and records it; the result when the model stops the pass.
std::optional<uint16_t> TakeModel(GNRASession& session) {
  const std::optional<OLWString> reported = session.PrinterData().ReadText(kModelNameValue);
  if (!reported || IsNoAnswer(*reported)) return GNRASession::kValueFailed;
  OLCString model;
  static_cast<void>(WideToNarrow(*reported, model));  // always 1
  if (session.ChecksModel() && !IsKnownModel(session, model)) return GNRASession::kUnknownModel;
  if (auto* detected = dynamic_cast<GStringAttribute*>(session.DeviceConfiguration()->FindById(attr::kDetectedModelName))) {
    detected->SetValue(model);
  }
  return std::nullopt;
}

void RecordState(GNRASession& session, uint16_t result) {
  MPersistentObject* where = session.Configuration() != nullptr ? session.Configuration() : session.DeviceConfiguration();
  if (auto* state = dynamic_cast<GValueAttribute*>(where->FindById(attr::kAutoConfigState))) {
    state->SetValue(result == GNRASession::kDone ? kConfigured : kConfiguredWithProblems);
  }
}

}  // namespace

uint16_t DeviceConfigurationHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) {
    // The model's question is not checked: a printer that refuses it refuses the others.
    static_cast<void>(session.PrinterData().WriteText(kModelNameValue, NRAPrinterData::kNoAnswerText));
    return RunChildren(session, attribute, pass);
  }
  const std::optional<uint16_t> refused = TakeModel(session);
  const uint16_t result = refused ? *refused : RunChildren(session, attribute, pass);
  RecordState(session, result);
  return result;
}

}  // namespace nra
