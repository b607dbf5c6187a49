// The handler of the paper-handling devices' options: how many options each device has,
// then, in a second request round, which option models are fitted.

#include <memory>
#include <optional>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/TextConversion.h"
#include "settings/agent/GNRASession.h"
#include "settings/agent/NRAHandlers.h"

namespace nra {

namespace {

// The first pattern is filled with a device index; the other two take the device index and then an
// option number counted from 1.
constexpr const char* kOptionCount = "PHD%d-NUMBER-OF-OPTIONS";
constexpr const char* kOptionDescription = "PHD%d-OPTION%d-DESCRIPTION";
constexpr const char* kOptionModel = "PHD%d-OPTION%d-OPTION_MODEL";

// One device that reported its options, with the count already capped at kMaxOptions, so loops
// over it are bounded.
struct DeviceOptions {
  int32_t device;
  uint32_t count;
};

// A device whose count is unreadable or still the placeholder is left out, so no option of it is
// asked or read later.
std::vector<DeviceOptions> ReadCounts(GNRASession& session) {
  std::vector<DeviceOptions> counts;
  for (int32_t device : IndicesOf(session, attr::kPHDIndexRange)) {
    const std::optional<uint32_t> count = session.PrinterData().ReadDword(NRAPrinterData::Name(kOptionCount, device));
    // The placeholder has to be ruled out before the cap: 6400 cut to 64 would look like a device
    // with 64 options.
    if (!count || *count == NRAPrinterData::kNoAnswer) continue;
    counts.push_back({device, std::min(*count, kMaxOptions)});
  }
  return counts;
}

// Writes two placeholders per option: device 3 with a count of 2 gets four values, from
// PHD3-OPTION1-DESCRIPTION to PHD3-OPTION2-OPTION_MODEL. Without devices nothing is written and
// the result is true.
bool AskOptions(GNRASession& session, const std::vector<DeviceOptions>& counts) {
  bool written = true;
  for (const DeviceOptions& options : counts) {
    for (uint32_t option = 1; option <= options.count; ++option) {
      const auto number = static_cast<int32_t>(option);
      for (const char* pattern : {kOptionDescription, kOptionModel}) {
        // The write stands left of the &&, so an earlier failure does not keep the remaining
        // questions from being written.
        written = session.PrinterData().WriteText(NRAPrinterData::Name(pattern, options.device, number),
                                                  NRAPrinterData::kNoAnswerText) &&
                  written;
      }
    }
  }
  return written;
}

// The fitted option models; none when one could not be read.
std::optional<std::vector<OLCString>> ReadModels(GNRASession& session, const std::vector<DeviceOptions>& counts) {
  std::vector<OLCString> models;
  for (const DeviceOptions& options : counts) {
    for (uint32_t option = 1; option <= options.count; ++option) {
      const std::optional<OLWString> model = session.PrinterData().ReadText(
          NRAPrinterData::Name(kOptionModel, options.device, static_cast<int32_t>(option)));
      // An unreadable value discards the whole list, because a list with a gap would make a fitted
      // option look absent. A placeholder only means that this option gave no model, and is
      // skipped.
      if (!model) return std::nullopt;
      if (IsNoAnswer(*model)) continue;
      OLCString narrow;
      static_cast<void>(WideToNarrow(*model, narrow));  // always 1
      models.push_back(narrow);
    }
  }
  return models;
}

// Case is ignored, duplicates do no harm, and an empty list fits nothing.
bool IsFitted(const OLCString& model, const std::vector<OLCString>& fitted) {
  for (const OLCString& candidate : fitted) {
    if (candidate.CompareWithString(model, true) == 0) return true;
  }
  return false;
}

// One entry: its option model, the id of the attribute it sets, and that attribute.
void ApplyEntry(MPersistentObject& entry, const std::vector<OLCString>& fitted) {
  auto* model = dynamic_cast<GStringAttribute*>(entry.FindById(attr::kPHDOptionModel));
  auto* target = dynamic_cast<GValueAttribute*>(entry.FindById(attr::kPHDOptionValue));
  if (model == nullptr || target == nullptr) return;
  // The value of this attribute is itself an id, naming the attribute within the same entry that
  // receives the result.
  const int32_t targetId = target->Value();
  // An entry must not target its own two describing attributes: writing there would replace the
  // model or the target id that the next answers pass reads.
  if (targetId == attr::kPHDOptionModel || targetId == attr::kPHDOptionValue) return;
  const bool isFitted = IsFitted(model->Value(), fitted);
  MPersistentObject* setting = entry.FindById(targetId);
  // The setting's class decides the form of the result: a number becomes 1 or 0, a string the
  // entry's own spelling of the model or empty. A missing setting fails both casts and nothing
  // changes.
  if (auto* value = dynamic_cast<GValueAttribute*>(setting)) {
    value->SetValue(isFitted ? 1 : 0);
  } else if (auto* text = dynamic_cast<GStringAttribute*>(setting)) {
    text->SetValue(isFitted ? model->Value() : OLCString());
  }
}

}  // namespace

// The questions pass can ask only for the counts, since the names of the option values depend on
// them. The answers pass therefore holds a round of its own: read counts, write option questions,
// request, read models, apply. Without any count the list of models stays empty, and the entries
// are set to not fitted.
uint16_t DeviceOptionsHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) {
    return AskNumbers(session, kOptionCount, IndicesOf(session, attr::kPHDIndexRange)) ? GNRASession::kDone
                                                                                      : GNRASession::kValueFailed;
  }
  const std::vector<DeviceOptions> counts = ReadCounts(session);
  if (!AskOptions(session, counts)) return GNRASession::kValueFailed;
  // The models can be read only after this request; before it their values still hold the
  // placeholders just written.
  if (!session.Request()) return GNRASession::kRequestFailed;
  const std::optional<std::vector<OLCString>> fitted = ReadModels(session, counts);
  // Each failure returns before the loop over the entries, so the settings keep their former
  // values instead of being partly updated.
  if (!fitted) return GNRASession::kValueFailed;
  std::unique_ptr<MCountedPtrIterator> entries(attribute.NewIterator());
  while (entries->Advance()) {
    if (MPersistentObject* entry = entries->Current()) ApplyEntry(*entry, *fitted);
  }
  return GNRASession::kDone;
}

}  // namespace nra
