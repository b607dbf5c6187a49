// Updates a device configuration through a registry agent session whose agent writes
// replies made from the input. Input: byte 0 holds the switches (bit 0: check the model),
// then one reply after another, each a type byte (0 leaves the question unanswered; 1
// REG_SZ, 3 REG_BINARY, 4 REG_DWORD, any other the type it is), a length byte and that many
// bytes. At each request 1 the agent replaces every placeholder, in the order the session
// wrote them, with the next reply. The update must end with one of its result codes, mark
// how it went, and leave every range value inside its range.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzPrinter.h"
#include "FuzzSupport.h"
#include "agentsim/AgentAnswers.h"
#include "driver/GDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/windows/User32.h"
#include "settings/agent/GNRAProvider.h"
#include "settings/agent/GNRASession.h"

namespace {

using fuzz::Bytes;

// At start-up the fuzz printer is installed and the agent's window made, once for the program.
// Each run builds a fresh configuration, empties the printer's registry key and runs one session
// update; the session's requests reach the window procedure, which swaps placeholders in that key
// for replies taken from the one global reply source. That source must therefore be set before the
// update runs. Seeds go the same way, except that the source then answers from simulated options
// and writes down each reply. Afterwards the result code, the state attribute and one range value
// are checked against each other.
constexpr const char16_t* kAgentPrinter = u"Z410 Agent Fuzz";
constexpr uint8_t kCheckModel = 1;
// Since 0 is taken for no reply, a value of registry type 0 can't be delivered.
constexpr uint8_t kUnanswered = 0;

// Stands in for a driver so that the session has a printer to ask about. Its name is the one
// DataKey builds the path from, and its NE01: is the one given to InstallPrinter and to the
// session; a change to one of them must be made to the others too.
class NamedDriver : public GDriver {
 public:
  NamedDriver() : GDriver(nullptr, nullptr) { SetNames(kAgentPrinter, u"", u"NE01:"); }
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return nullptr; }
  void PrepareForReuse() override {}
};

// Where the agent's replies come from: the input, or (to write seeds) the simulated
// agent's answers, recorded in the input's form.
struct ReplySource {
  // Borrowed from the caller of the run, so it is valid only until that run returns.
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Index of the next unread byte. It starts at 1, behind the switches, and can't pass size,
  // because each reply's length is cut to what remains.
  size_t at = 0;
  // When set, replies come from these options and data, size and at are not used.
  const agentsim::InstalledOptions* options = nullptr;
  // Must be set whenever options is, as it is written to without a check.
  Bytes* record = nullptr;
};

// Global because the window procedure has no parameter that could carry it. It is assigned anew
// for each run and each seed, so no reading position is carried over.
ReplySource source;

std::u16string DataKey() { return plat::Spooler::PrinterDataPath(kAgentPrinter); }

bool IsPlaceholder(const plat::RegistryValue& value) {
  return agentsim::IsPlaceholder(agentsim::AgentValue{value.type, value.data});
}

// In seed mode the name selects the answer; in input mode the name has no effect and only the
// order of the questions decides which reply each one gets.
std::optional<agentsim::AgentValue> NextReply(const std::u16string& name) {
  if (source.options != nullptr) {
    std::optional<agentsim::AgentValue> answer = agentsim::AnswerFor(name, *source.options);
    // The length has to fit one byte, so of an answer of 300 bytes the record keeps the first 255,
    // while the session is given all 300.
    const uint8_t length = answer ? static_cast<uint8_t>(std::min<size_t>(answer->bytes.size(), 255)) : 0;
    // A question without an answer is recorded as the two bytes 0 and 0. Leaving it out would hand
    // every later reply to the wrong question when the seed is played back.
    source.record->push_back(answer ? static_cast<uint8_t>(answer->type) : kUnanswered);
    source.record->push_back(length);
    if (answer) source.record->insert(source.record->end(), answer->bytes.begin(), answer->bytes.begin() + length);
    return answer;
  }
  // A reply needs both its type and its length byte, so a single byte left at the end is ignored,
  // and from there on every question stays unanswered.
  if (source.at + 2 > source.size) return std::nullopt;
  const uint8_t type = source.data[source.at];
  // The length is cut to the bytes left: with size 10, at 4 and a length byte of 200, the reply
  // has 10 - 4 - 2 = 4 bytes. The check above keeps this subtraction from wrapping.
  const size_t length = std::min<size_t>(source.data[source.at + 1], source.size - source.at - 2);
  const uint8_t* bytes = source.data + source.at + 2;
  // Moves on before the type is looked at, so that an unanswered entry's bytes are skipped too: 00
  // 02 AA BB read at 1 leaves at on 5, the next type byte.
  source.at += 2 + length;
  if (type == kUnanswered) return std::nullopt;
  return agentsim::AgentValue{type, Bytes(bytes, bytes + length)};
}

void AnswerPlaceholders() {
  plat::Registry& registry = plat::Current<plat::Registry>();
  for (const plat::RegistryValue& value : registry.Values(HKEY_LOCAL_MACHINE, DataKey())) {
    // Values already answered, and values that never were questions, are passed over and use up no
    // reply.
    if (!IsPlaceholder(value)) continue;
    // Without a reply the placeholder stays as it is, so a later request that still finds it asks
    // for it again and takes the next reply.
    if (std::optional<agentsim::AgentValue> reply = NextReply(value.name)) {
      // The reply is stored with the type it came with, whether or not that suits the question;
      // the session has to cope with a mismatch.
      static_cast<void>(registry.SetValue(HKEY_LOCAL_MACHINE, DataKey(), value.name, reply->type, reply->bytes));
    }
  }
}

UINT requestMessage = 0;

// The replies are written before this returns, so a sender that waits for the result finds them in
// the registry.
LRESULT AgentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The messages of window creation arrive here as well and need the default handling: answering 0
  // to WM_NCCREATE would make CreateWindowExW fail.
  if (message != requestMessage) return DefWindowProcW(window, message, wParam, lParam);
  if (lParam == GNRAProvider::kAnswerCode) AnswerPlaceholders();
  return 0;
}

// The agent: a window of its class that answers the session's requests.
void StartAgent() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &AgentWindowProc;
  windowClass.lpszClassName = GNRAProvider::kAgentWindowClass;
  // The class has to be registered before the window is made from it. Registering the same name
  // twice fails, so this function may run only once in the program.
  if (RegisterClassW(&windowClass) == 0) fuzz::Report("cannot register the agent's class");
  // Fetched before the window exists, so that the window's first messages are already compared
  // with the real number and not with 0.
  requestMessage = RegisterWindowMessageW(GNRAProvider::kAgentMessage);
  HWND window = CreateWindowExW(0, GNRAProvider::kAgentWindowClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
  if (window == nullptr) fuzz::Report("cannot make the agent's window");
}

// Makes one configuration of an input device from pairs of tray number and capacity.
GAttributeComposite* Trays(std::initializer_list<std::pair<int16_t, int32_t>> trays) {
  auto* configuration = new GAttributeComposite(attr::kBinPool);
  for (auto [number, capacity] : trays) configuration->Add(new GTray("Tray", number, 0, 0, capacity, 0, nullptr, attr::kTray));
  return configuration;
}

GAttributeComposite* Bins(std::initializer_list<int16_t> numbers) {
  auto* configuration = new GAttributeComposite(attr::kBinPool);
  for (int16_t number : numbers) configuration->Add(new GBin("Bin", number, attr::kBin));
  return configuration;
}

// Two input and two output devices, each with numbered configurations to choose from. The feeder
// has 0, 2, 3, 4 and 5 but no 1, so the numbers of a device need not be continuous.
GAttributeComposite* BinPool() {
  auto* pool = new GAttributeComposite(attr::kBinPool);
  auto* feeder = new GPaperHandlingDevice("HCI", GPaperHandlingDevice::kInputDevice, 1, 0, 1, 1, attr::kBinPool);
  // Trays is called for each number, so that each configuration has a tree of its own instead of
  // five sharing one.
  for (uint16_t number : {0, 2, 3, 4, 5}) feeder->AddConfiguration(number, Trays({{4, 500}}));
  auto* trays = new GPaperHandlingDevice("Trays", GPaperHandlingDevice::kInputDevice, 1, 0, 3, 0, attr::kBinPool);
  trays->AddConfiguration(1, Trays({{3, 250}}));
  trays->AddConfiguration(2, Trays({{3, 500}, {21, 2000}}));
  auto* standard = new GPaperHandlingDevice("Standard", GPaperHandlingDevice::kOutputDevice, 0, 1, 0, 0, attr::kBinPool);
  standard->AddConfiguration(1, Bins({1}));
  auto* mailbox = new GPaperHandlingDevice("Mailbox", GPaperHandlingDevice::kOutputDevice, 1, 0, 2, 1, attr::kBinPool);
  mailbox->AddConfiguration(1, Bins({2}));
  mailbox->AddConfiguration(2, Bins({4, 5, 6}));
  for (GPaperHandlingDevice* device : {feeder, trays, standard, mailbox}) pool->Add(device);
  return pool;
}

GAttributeComposite* Options() {
  auto* list = new GAttributeComposite(attr::kPHDOptionList);
  // Counts along with the ids of the two settings below: the first entry pairs value 9001 with the
  // numeric setting 9001, the second pairs 9002 with the string setting 9002. Both entries carry
  // the model name M1, so only the value tells them apart.
  int16_t id = 9001;
  for (GAttribute* setting : std::initializer_list<GAttribute*>{new GValueAttribute(0, 9001), new GStringAttribute("", 9002)}) {
    auto* entry = new GAttributeComposite(0);
    entry->Add(new GStringAttribute("M1", attr::kPHDOptionModel));
    entry->Add(new GValueAttribute(id++, attr::kPHDOptionValue));
    entry->Add(setting);
    list->Add(entry);
  }
  return list;
}

std::unique_ptr<GAttributeComposite> Configuration() {
  auto root = std::make_unique<GAttributeComposite>(0);
  // Starts at 0, a value the check after the run does not accept from an answers pass, so a 1 or 2
  // found there was written by the update.
  root->Add(new GValueAttribute(0, attr::kAutoConfigState));
  root->Add(new GAttributeComposite(attr::kOutputBinDevices));
  auto* device = new GAttributeComposite(attr::kDeviceConfiguration);
  device->Add(new GValueAttribute(32, attr::kInstalledMemory));
  // The one range value the run inspects after the update.
  device->Add(new GRangeAttribute(0, 64, 4, 16, attr::kDriverWorkSpaceSetting));
  for (int32_t id : {attr::kDuplexUnitInstalled, attr::kMopierInstalled, attr::kAutoConfigItem980,
                     attr::kHardDiskInstalled, attr::kScannerInstalled, attr::kJobRetentionAvailable}) {
    device->Add(new GValueAttribute(0, id));
  }
  device->Add(new GStringAttribute("", attr::kDetectedModelName));
  // The seeds answer with Z410, which is this name, and with Other, which is not, so the model
  // check meets both cases.
  device->Add(new GStringAttribute("Z410", attr::kKnownModelNames));
  device->Add(new GRangeAttribute(1, 2, 1, 1, attr::kPHDIndexRange));
  device->Add(new GRangeAttribute(1, 6, 1, 1, attr::kInputTrayIndexRange));
  device->Add(new GRangeAttribute(1, 3, 1, 1, attr::kOutputBinIndexRange));
  device->Add(new GRangeAttribute(1, 2, 1, 1, attr::kDiskIndexRange));
  device->Add(new GRangeAttribute(30, 34, 1, 30, attr::kMediaNameIndexRange));
  device->Add(BinPool());
  device->Add(new GAttributeComposite(attr::kMediaTypeList));
  device->Add(Options());
  root->Add(device);
  return root;
}

uint16_t RunUpdate(GAttributeComposite& configuration, bool checkModel) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  // Values left from the run before would otherwise be seen by this one and make its outcome
  // depend on more than its input. The result is dropped because on the first run there may be no
  // key to delete.
  static_cast<void>(registry.DeleteKey(HKEY_LOCAL_MACHINE, DataKey()));
  static_cast<void>(registry.CreateKey(HKEY_LOCAL_MACHINE, DataKey()));
  // Driver and provider are declared before the session, which is given their addresses, so that
  // they are destroyed after it.
  NamedDriver driver;
  GNRAProvider provider;
  GNRASession session(&provider, "RUZUR 1.0", &driver, u"NE01:");
  return session.Update(&configuration, checkModel ? 1 : 0);
}

void WriteSeeds() {
  agentsim::InstalledOptions full;
  full.modelName = "Z410";
  full.availableMemoryBytes = 200000;
  full.memoryKilobytes = 65536;
  full.duplexUnit = true;
  full.mopierMode = 4;
  full.diskMedia = {{1, 3}};
  full.heldJobEnable = 2;
  full.scannerState = "READY";
  full.inputCapacities = {{3, 500}, {7, 2000}};
  full.outputBinNames = {{1, "Face Down"}, {2, "Mailbox 1"}};
  full.devices = {{1, {"Z410 HCI", {1, 2, 0}, {"M1"}}}, {2, {"MAILBOX", {1, 4, 0}, {"x", "m1"}}}};
  full.mediaNames = {{30, "Plain"}, {32, "Glossy"}};
  full.mediaNamesMask = 0xA0000000u;
  agentsim::InstalledOptions modelOnly;
  modelOnly.modelName = "Other";
  for (const agentsim::InstalledOptions* options : {&full, &modelOnly}) {
    for (uint8_t switches : {uint8_t{0}, kCheckModel}) {
      // The record opens with the switches byte, and NextReply appends to it while the update
      // runs, which gives exactly the form the run reads.
      Bytes record{switches};
      source = ReplySource{nullptr, 0, 0, options, &record};
      std::unique_ptr<GAttributeComposite> configuration = Configuration();
      static_cast<void>(RunUpdate(*configuration, (switches & kCheckModel) != 0));
      fuzz::WriteSeed(record);
    }
  }
  // Drops the pointers to options and a record that are local to this function or its loop.
  source = ReplySource{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpWorld();
  fuzz::InstallPrinter(kAgentPrinter, u"NE01:");
  // The agent must be there before seeds are written, since each seed is recorded from a full
  // update.
  StartAgent();
  return fuzz::WriteSeedsIfAsked(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t switches = size > 0 ? data[0] : 0;
  // An empty input starts at 0 with nothing to read: the switches count as 0 and all questions
  // stay unanswered.
  source = ReplySource{data, size, size > 0 ? size_t{1} : size_t{0}, nullptr, nullptr};
  std::unique_ptr<GAttributeComposite> configuration = Configuration();
  const uint16_t result = RunUpdate(*configuration, (switches & kCheckModel) != 0);
  if (result != GNRASession::kDone && result != GNRASession::kValueFailed && result != GNRASession::kUnknownModel &&
      result != GNRASession::kRequestFailed) {
    fuzz::Report("the update answered a result code it has not");
  }
  auto* state = dynamic_cast<GValueAttribute*>(configuration->FindById(attr::kAutoConfigState));
  if (state == nullptr) fuzz::Report("the configuration lost its state");
  // A failed request may end the update before the answers pass, so there the state may still be
  // 0.
  if (result != GNRASession::kRequestFailed && state->Value() != 1 && state->Value() != 2) {
    fuzz::Report("the answers pass did not mark how it went");
  }
  // State 2 and kDone must come together. With the check above, kValueFailed and kUnknownModel are
  // left with state 1 only, and a failed request must not show 2.
  if ((state->Value() == 2) != (result == GNRASession::kDone)) fuzz::Report("the state disagrees with the result");
  auto* workSpace = dynamic_cast<GRangeAttribute*>(configuration->FindById(attr::kDriverWorkSpaceSetting));
  if (workSpace == nullptr || !workSpace->InRange(workSpace->Value())) fuzz::Report("a range value left its range");
  return 0;
}
