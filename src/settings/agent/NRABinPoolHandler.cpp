// The handler of the bin pool: which paper-handling devices are installed, in which
// configuration, and the names of the output bins.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "model/values/TextConversion.h"
#include "settings/agent/GNRASession.h"
#include "settings/agent/NRAHandlers.h"

namespace nra {

namespace {

// The question pass writes values under these names and the answer pass reads the same names back,
// so a changed format must serve both. The index fills the %d.
constexpr const char* kOutputName = "prtOutputName%d";
constexpr const char* kInputModel = "prtInputModel%d";
constexpr const char* kInputCapacity = "prtInputMaxCapacity%d";
constexpr const char* kDeviceModel = "PHD%d-MODEL";
constexpr const char* kDeviceMemory = "PHD%d-DEVICE-MEMORY";

// The configuration whose output bins report their names for the bin devices list.
constexpr uint16_t kBinDeviceConfiguration = 2;
constexpr int16_t kFirstListedBin = 4;
constexpr int16_t kLastListedBin = 19;

struct ReportedDevice {
  OLCString model;
  std::vector<uint8_t> memory;
};

// Reported capacity by input index; absent when a capacity could not be read.
using Capacities = std::optional<std::map<int32_t, uint32_t>>;

template <class Visit>
void ForEachChild(MPersistentObject& composite, Visit visit) {
  std::unique_ptr<MCountedPtrIterator> children(composite.NewIterator());
  while (children->Advance()) {
    if (MPersistentObject* child = children->Current()) visit(*child);
  }
}

OLCString Narrow(const OLWString& wide) {
  OLCString narrow;
  static_cast<void>(WideToNarrow(wide, narrow));  // always 1
  return narrow;
}

// A device without a model answer is left out. Unreadable memory only leaves the bytes empty, so
// such a device can still be matched by model but names no configuration.
std::vector<ReportedDevice> ReadDevices(GNRASession& session) {
  std::vector<ReportedDevice> devices;
  for (int32_t index : IndicesOf(session, attr::kPHDIndexRange)) {
    const std::optional<OLWString> model = session.PrinterData().ReadText(NRAPrinterData::Name(kDeviceModel, index));
    if (!model || IsNoAnswer(*model)) continue;
    std::optional<std::vector<uint8_t>> memory =
        session.PrinterData().ReadBinary(NRAPrinterData::Name(kDeviceMemory, index));
    devices.push_back({Narrow(*model), memory ? std::move(*memory) : std::vector<uint8_t>()});
  }
  return devices;
}

Capacities ReadCapacities(GNRASession& session) {
  std::map<int32_t, uint32_t> capacities;
  for (int32_t index : IndicesOf(session, attr::kInputTrayIndexRange)) {
    const std::optional<uint32_t> capacity =
        session.PrinterData().ReadDword(NRAPrinterData::Name(kInputCapacity, index));
    // One unreadable capacity discards the whole map, and TrayAgrees then accepts every tray that
    // has an input index. A mere lack of an answer is milder: it counts as capacity 0 for that
    // input alone.
    if (!capacity) return std::nullopt;
    capacities[index] = *capacity == NRAPrinterData::kNoAnswer ? 0 : *capacity;
  }
  return capacities;
}

// The input index that reports the capacity of a tray number; none for a tray the
// printer does not report.
std::optional<int32_t> InputIndexOfTray(int16_t tray) {
  // Trays 1 and 2 share input 2, and trays 4 and 13 share input 5, so each pair is checked against
  // a single reported capacity.
  switch (tray) {
    case 1:
    case 2:
      return 2;
    case 3:
      return 3;
    case 4:
    case 13:
      return 5;
    case 5:
      return 4;
    case 6:
      return 1;
    case 20:
      return 6;
    default:
      // These continue after the six inputs above: tray 21 gives input 7 and tray 26 gives input
      // 12.
      if (tray >= 21 && tray <= 26) return tray - 14;
      return std::nullopt;
  }
}

// The order of the tests matters. A tray without an input index disagrees even when no capacities
// are known, while a tray with one agrees unless a different capacity was reported for it. If
// input 3 reports 500, tray 3 agrees only with a capacity of 500.
bool TrayAgrees(const GTray& tray, const Capacities& capacities) {
  const std::optional<int32_t> index = InputIndexOfTray(tray.TrayNumber());
  if (!index) return false;
  if (!capacities) return true;
  const auto reported = capacities->find(*index);
  return reported == capacities->end() || static_cast<int64_t>(reported->second) == tray.Capacity();
}

// Children that are not trays are ignored, so a configuration without trays agrees.
bool ConfigurationAgrees(GAttributeComposite& configuration, const Capacities& capacities) {
  bool agrees = true;
  ForEachChild(configuration, [&](MPersistentObject& item) {
    if (const auto* tray = dynamic_cast<const GTray*>(&item)) agrees = agrees && TrayAgrees(*tray, capacities);
  });
  return agrees;
}

// The first listed configuration whose trays all agree is selected, so the order of the listed
// numbers decides between several candidates. When none agrees, the device ends with the selection
// it had before and counts as not detected.
bool DetectByCapacities(GPaperHandlingDevice& device, const Capacities& capacities) {
  if (device.DeviceType() != GPaperHandlingDevice::kInputDevice) return false;
  const uint16_t before = device.SelectedConfiguration();
  std::vector<uint16_t> numbers;
  device.ListConfigurationNumbers(numbers);
  for (uint16_t number : numbers) {
    GAttributeComposite* configuration = device.FindConfiguration(number);
    if (configuration != nullptr && ConfigurationAgrees(*configuration, capacities)) {
      static_cast<void>(device.SelectConfiguration(number));  // the number was listed
      return true;
    }
  }
  static_cast<void>(device.SelectConfiguration(before));  // absent only when nothing was selected
  return false;
}

// The configuration the device memory of a detected device names: more than two bytes,
// the first 1, the second 1 to 4.
std::optional<uint16_t> ConfigurationOfMemory(const std::vector<uint8_t>& memory) {
  constexpr uint16_t kBySecondByte[] = {4, 3, 5, 2};
  // The range test also keeps the table index within 0 to 3. Bytes 1, 3, 0 pick index 2 and so
  // configuration 5; bytes 1, 1, 0 pick configuration 4.
  if (memory.size() <= 2 || memory[0] != 1 || memory[1] < 1 || memory[1] > 4) return std::nullopt;
  return kBySecondByte[memory[1] - 1];
}

// Case is ignored on both sides. A device named "Finisher" matches the reported model "STAPLE
// FINISHER" when the method is containment, but not when it is equality.
bool NameMatches(const GPaperHandlingDevice& device, const OLCString& model) {
  OLCString name = device.Name();
  OLCString upperName = name;
  OLCString upperModel = model;
  upperName.UpperInPlace();
  upperModel.UpperInPlace();
  if (device.DetectionMethod() == GPaperHandlingDevice::kReportEqualsName) return upperName == upperModel;
  const std::string_view haystack(upperModel.Data(), upperModel.Length());
  return haystack.find(std::string_view(upperName.Data(), upperName.Length())) != std::string_view::npos;
}

// The first report with a matching name settles it. The device then counts as detected even if the
// memory names no configuration, in which case the selection stays as it is.
bool DetectByModel(GPaperHandlingDevice& device, const std::vector<ReportedDevice>& reports) {
  for (const ReportedDevice& report : reports) {
    if (!NameMatches(device, report.model)) continue;
    if (device.DetectionSelectsConfiguration() != 0) {
      if (const std::optional<uint16_t> number = ConfigurationOfMemory(report.memory)) {
        // A device that lacks the named configuration gets 0 instead: memory naming 5 selects 5
        // only where the device has it.
        static_cast<void>(device.SelectConfiguration(device.HasConfiguration(*number) ? *number : 0));
      }
    }
    return true;
  }
  return false;
}

bool Detect(GPaperHandlingDevice& device, const std::vector<ReportedDevice>& reports, const Capacities& capacities) {
  switch (device.DetectionMethod()) {
    case GPaperHandlingDevice::kTryConfigurations:
      return DetectByCapacities(device, capacities);
    case GPaperHandlingDevice::kReportContainsName:
    case GPaperHandlingDevice::kReportEqualsName:
      return DetectByModel(device, reports);
    // With any other detection method the device counts as not detected, so DetectDevices marks it
    // as not installed if it is optional.
    default:
      return false;
  }
}

void DetectDevices(MPersistentObject& binPool, const std::vector<ReportedDevice>& reports,
                   const Capacities& capacities) {
  ForEachChild(binPool, [&](MPersistentObject& item) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(&item);
    // A device that is not optional and has at most one configuration leaves nothing to detect.
    if (device == nullptr || (device->IsOptional() == 0 && device->ConfigurationCount() <= 1)) return;
    const bool detected = Detect(*device, reports, capacities);
    // For a device that is not optional the result is dropped; detection matters there only for
    // the configuration it may have selected.
    if (device->IsOptional() != 0) static_cast<void>(device->SetInstalled(detected ? 1 : 0));  // it is optional
  });
}

// Each bin of the installed output devices, numbered from 1 across devices, takes the
// name reported at its number; bins of the devices' configuration 2 numbered 4 to 19 are
// also listed as bin devices.
void NameBins(GNRASession& session, MPersistentObject& binPool, const std::map<int32_t, OLWString>& names) {
  // The session's configuration is null outside Update, so this may run only during one. The list
  // is emptied first because it is rebuilt below, and names from an earlier update would otherwise
  // stay beside the new ones.
  MPersistentObject* listed = session.Configuration()->FindById(attr::kOutputBinDevices);
  if (listed != nullptr) listed->RemoveAll();
  // The counter lives outside both loops so that numbering carries on: after a device with three
  // bins, the next installed output device starts at 4.
  int32_t running = 0;
  ForEachChild(binPool, [&](MPersistentObject& item) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(&item);
    if (device == nullptr || device->DeviceType() != GPaperHandlingDevice::kOutputDevice || device->IsInstalled() == 0) {
      return;
    }
    ForEachChild(*device, [&](MPersistentObject& binItem) {
      auto* bin = dynamic_cast<GBin*>(&binItem);
      if (bin == nullptr) return;
      // The counter moves before the lookup, so a bin without a reported name still uses up its
      // number and the later bins keep theirs.
      const auto name = names.find(++running);
      if (name == names.end()) return;
      bin->SetName(Narrow(name->second));
      // The range applies to the bin's own number, not to the running one: bin 4 is listed and bin
      // 20 is not.
      const bool isListed = device->SelectedConfiguration() == kBinDeviceConfiguration &&
                            bin->BinNumber() >= kFirstListedBin && bin->BinNumber() <= kLastListedBin;
      // The entry takes the bin's name after SetName, so the list shows the reported name.
      if (isListed && listed != nullptr) listed->Add(new GStringAttribute(bin->Name(), 0));
    });
  });
}

uint16_t AskBinPool(GNRASession& session) {
  const std::vector<int32_t> inputs = IndicesOf(session, attr::kInputTrayIndexRange);
  const std::vector<int32_t> devices = IndicesOf(session, attr::kPHDIndexRange);
  // Output names are asked unchecked: a printer that refuses them refuses the rest.
  static_cast<void>(AskTexts(session, kOutputName, IndicesOf(session, attr::kOutputBinIndexRange)));
  bool written = AskTexts(session, kInputModel, inputs);
  // The call stands to the left of the && so that it runs even after an earlier failure; swapping
  // the operands would skip the remaining questions.
  written = AskNumbers(session, kInputCapacity, inputs) && written;
  written = AskTexts(session, kDeviceModel, devices) && written;
  for (int32_t index : devices) {
    // An empty value is the placeholder for the memory. If it comes back unchanged,
    // ConfigurationOfMemory rejects it for having no more than two bytes.
    written = session.PrinterData().WriteBinary(NRAPrinterData::Name(kDeviceMemory, index), {}) && written;
  }
  return written ? GNRASession::kDone : GNRASession::kValueFailed;
}

}  // namespace

uint16_t BinPoolHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) return AskBinPool(session);
  // Detection has to come before NameBins, which counts only the bins of installed output devices
  // and looks at the configuration selected here.
  DetectDevices(attribute, ReadDevices(session), ReadCapacities(session));
  std::map<int32_t, OLWString> names;
  for (int32_t index : IndicesOf(session, attr::kOutputBinIndexRange)) {
    std::optional<OLWString> name = session.PrinterData().ReadText(NRAPrinterData::Name(kOutputName, index));
    // An unreadable name ends the pass before any bin is renamed, though the detected devices keep
    // their new state. A name without an answer is just left out of the map, and its bin keeps the
    // old name.
    if (!name) return GNRASession::kValueFailed;
    if (!IsNoAnswer(*name)) names[index] = *name;
  }
  NameBins(session, attribute, names);
  return GNRASession::kDone;
}

}  // namespace nra
