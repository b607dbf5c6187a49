// Paper-handling devices, output bin names and device options through the simulated agent.

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "settings/agent/AgentTestSupport.h"
#include "settings/agent/GNRASession.h"
#include "settings/agent/NRAHandlers.h"

namespace nra::test {
namespace {

// Puts paper-handling devices and option entries into a printer configuration, has the simulated
// agent report installed hardware, runs an update and checks what the model took over. The
// builders here make detached devices and lists of trays or bins, which the fixtures then add to
// the configuration that Update() works on. The agent is started first and served a complete set
// of options, so tests change one slot of FullOptions() and serve the result before updating.
// Serving again between two updates is how a test lets the hardware change.
GAttributeComposite* Trays(std::initializer_list<std::pair<int16_t, int32_t>> trays) {
  auto* configuration = new GAttributeComposite(attr::kBinPool);
  for (auto [number, capacity] : trays) {
    configuration->Add(new GTray("Tray", number, 0, 0, capacity, 0, nullptr, attr::kTray));
  }
  return configuration;
}

// Each bin starts with the placeholder name "Bin", so a bin still called that after an update
// received no reported name.
GAttributeComposite* Bins(std::initializer_list<int16_t> numbers) {
  auto* configuration = new GAttributeComposite(attr::kBinPool);
  for (int16_t number : numbers) configuration->Add(new GBin("Bin", number, attr::kBin));
  return configuration;
}

// The tests rely on three methods: 1 finds the device's name inside a reported name, 2 needs the
// whole name to match, both ignoring case, and 3 goes by tray capacities. The default of 1 for
// selects suits the tests in which the update has to choose a configuration; the test that only
// looks at detection passes 0.
GPaperHandlingDevice* Device(const char* name, int32_t type, int32_t method, int32_t selects = 1) {
  return new GPaperHandlingDevice(name, type, 1, 1, method, selects, attr::kBinPool);
}

// Reads the names in iteration order, so callers compare order as well as text. A child that is
// neither a bin nor a string attribute gives "?", which makes an unexpected type fail the
// comparison instead of vanishing from it. Advance() has to succeed before Current() is used, also
// for the first item.
std::vector<std::string> Names(MPersistentObject& composite) {
  std::vector<std::string> names;
  std::unique_ptr<MCountedPtrIterator> items(composite.NewIterator());
  while (items->Advance()) {
    const OLCString* text = nullptr;
    if (auto* bin = dynamic_cast<GBin*>(items->Current())) text = &bin->Name();
    if (auto* string = dynamic_cast<GStringAttribute*>(items->Current())) text = &string->Value();
    names.emplace_back(text == nullptr ? "?" : std::string(text->Data(), text->Length()));
  }
  return names;
}

class BinPoolTest : public AgentTest {
 protected:
  // Looked up on each call because a test may replace configuration_ in a loop; a kept reference
  // would still point into the earlier tree.
  MPersistentObject& Pool() { return *DeviceOf(*configuration_).FindById(attr::kBinPool); }
  // Hands the same pointer back, so a test can go on adding configurations to the device and
  // inspect it after the update.
  GPaperHandlingDevice* AddDevice(GPaperHandlingDevice* device) {
    Pool().Add(device);
    return device;
  }
  // Starts from fresh FullOptions() each time, so only the given slot differs and nothing of an
  // earlier report carries over.
  void Report(int32_t index, agentsim::ReportedDevice device) {
    agentsim::InstalledOptions options = FullOptions();
    options.devices[index] = std::move(device);
    agent_.Serve(kPrinter, options);
  }
};

// Device memory 1, n, ... selects the configuration n names, when the device has it.
TEST_F(BinPoolTest, ADetectedDeviceTakesTheConfigurationItsMemoryNames) {
  ASSERT_TRUE(agent_.Start());
  struct Case {
    std::vector<uint8_t> memory;
    std::vector<uint16_t> configurations;
    uint16_t selected;
  };
  // With configurations 0, 2, 3, 4 and 5 present, second bytes 1, 2, 3 and 4 select 4, 3, 5 and 2.
  // {1, 2, 0} asks for 3; where only 0, 2 and 4 exist, the result is 0. Memory that is empty, too
  // short, starts with 2 or holds the unknown byte 9 leaves the earlier selection of 2 alone, even
  // though configuration 0 exists there.
  const Case cases[] = {
      {{1, 1, 0}, {0, 2, 3, 4, 5}, 4}, {{1, 2, 0}, {0, 2, 3, 4, 5}, 3}, {{1, 3, 0}, {0, 2, 3, 4, 5}, 5},
      {{1, 4, 0}, {0, 2, 3, 4, 5}, 2}, {{1, 2, 0}, {0, 2, 4}, 0},       {{1, 2}, {0, 2, 3}, 2},
      {{2, 2, 0}, {0, 2, 3}, 2},       {{1, 9, 0}, {0, 2, 3}, 2},       {{}, {0, 2, 3}, 2},
  };
  for (const Case& c : cases) {
    // A new configuration per case keeps the device and selection of the previous case out of this
    // one.
    configuration_ = MakeConfiguration();
    GPaperHandlingDevice* device = AddDevice(Device("HCI", GPaperHandlingDevice::kInputDevice, 1));
    for (uint16_t number : c.configurations) device->AddConfiguration(number, Trays({}));
    // Selection 2 and "not installed" are the state before the update: the first shows whether the
    // memory changed anything, the second proves that detection itself sets the flag, whatever the
    // memory holds.
    device->SelectConfiguration(2);
    ASSERT_TRUE(device->SetInstalled(0));
    // The reported name only contains "hci", in lower case, which is enough for method 1 to
    // recognise the device "HCI".
    Report(1, {"Z410 hci-500 feeder", c.memory, {}});
    EXPECT_EQ(Update(), GNRASession::kDone);
    EXPECT_EQ(device->SelectedConfiguration(), c.selected) << int(c.memory.size() > 1 ? c.memory[1] : 0);
    EXPECT_EQ(device->IsInstalled(), 1);
  }
}

TEST_F(BinPoolTest, DetectionByNameContainedOrEqualAndOptionalDevicesNotFoundAreUninstalled) {
  ASSERT_TRUE(agent_.Start());
  // Three outcomes in one update: "Duplexer" is found inside "big DUPLEXER unit", "Envelope" fails
  // because method 2 does not accept the extra word in "ENVELOPE feeder", and no reported name
  // matches "Stapler".
  GPaperHandlingDevice* contained = AddDevice(Device("Duplexer", GPaperHandlingDevice::kInputDevice, 1, 0));
  GPaperHandlingDevice* equal = AddDevice(Device("Envelope", GPaperHandlingDevice::kInputDevice, 2, 0));
  GPaperHandlingDevice* missing = AddDevice(Device("Stapler", GPaperHandlingDevice::kOutputDevice, 2, 0));
  for (GPaperHandlingDevice* device : {contained, equal, missing}) device->AddConfiguration(1, Trays({}));
  agentsim::InstalledOptions options = FullOptions();
  options.devices[1] = {"big DUPLEXER unit", {}, {}};
  options.devices[2] = {"ENVELOPE feeder", {}, {}};  // not equal to "Envelope"
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(contained->IsInstalled(), 1);
  EXPECT_EQ(equal->IsInstalled(), 0);
  EXPECT_EQ(missing->IsInstalled(), 0);

  // Now the whole name matches apart from case, so a device that the first update marked as absent
  // becomes installed again.
  options.devices[2] = {"envelope", {}, {}};
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(equal->IsInstalled(), 1);
}

// Tray 3 reports its capacity at input 3, tray 21 at input 7 (out of the asked range).
TEST_F(BinPoolTest, TrayCapacitiesPickTheFirstAgreeingConfiguration) {
  ASSERT_TRUE(agent_.Start());
  // Method 3 compares the capacities of each configuration's trays with what the inputs report, in
  // the order the configurations were added.
  GPaperHandlingDevice* device = AddDevice(Device("Trays", GPaperHandlingDevice::kInputDevice, 3));
  device->AddConfiguration(1, Trays({{3, 250}}));
  // Tray 3 agrees at 500. Tray 21 belongs to input 7, which is not asked, so its 2000 does not
  // count against the configuration. Configuration 3 would agree too but comes later, so 2 wins.
  device->AddConfiguration(2, Trays({{3, 500}, {21, 2000}}));
  device->AddConfiguration(3, Trays({{3, 500}}));
  device->AddConfiguration(4, Trays({{3, 500}, {7, 500}}));  // tray 7 has no input
  EXPECT_EQ(Update(), GNRASession::kDone);  // input 3 reports 500
  EXPECT_EQ(device->SelectedConfiguration(), 2);
  EXPECT_EQ(device->IsInstalled(), 1);

  agentsim::InstalledOptions options = FullOptions();
  options.inputCapacities[3] = 1500;
  agent_.Serve(kPrinter, options);
  // Selecting 3 first makes the outcome readable: a 2 would be left over from the first update,
  // while 3 shows that a failed comparison keeps the current selection and only clears the
  // installed flag.
  device->SelectConfiguration(3);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(device->SelectedConfiguration(), 3);  // none agreed: the selection before stays
  EXPECT_EQ(device->IsInstalled(), 0);
}

TEST_F(BinPoolTest, OutputBinsTakeTheReportedNamesAndMailboxBinsAreListed) {
  ASSERT_TRUE(agent_.Start());
  GPaperHandlingDevice* standard =
      AddDevice(new GPaperHandlingDevice("Standard", GPaperHandlingDevice::kOutputDevice, 0, 1, 0, 0, attr::kBinPool));
  standard->AddConfiguration(1, Bins({1}));
  GPaperHandlingDevice* mailbox = AddDevice(Device("Mailbox", GPaperHandlingDevice::kOutputDevice, 2));
  mailbox->AddConfiguration(1, Bins({2}));
  mailbox->AddConfiguration(2, Bins({4, 5, 6}));
  agentsim::InstalledOptions options = FullOptions();
  // Memory byte 4 names configuration 2, the one with three bins, so the single bin of
  // configuration 1 must not appear in the names below.
  options.devices[2] = {"MAILBOX", {1, 4, 0}, {}};
  // Reported names are matched by a running number over the devices' selected bins, not by the
  // bins' own numbers: the standard bin is 1, and the mailbox bins 4, 5 and 6 count as 2, 3 and 4.
  options.outputBinNames = {{1, "Face Down"}, {2, "Mailbox 1"}, {3, "Mailbox 2"}};
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(mailbox->SelectedConfiguration(), 2);
  EXPECT_EQ(Names(*standard), std::vector<std::string>{"Face Down"});
  // The third mailbox bin is numbered 4 across devices: past the range, it keeps its name.
  EXPECT_EQ(Names(*mailbox), (std::vector<std::string>{"Mailbox 1", "Mailbox 2", "Bin"}));
  // The list holds only mailbox bins that received a reported name: neither "Face Down" from the
  // standard device nor the bin that stayed "Bin" is in it.
  EXPECT_EQ(Names(*configuration_->FindById(attr::kOutputBinDevices)),
            (std::vector<std::string>{"Mailbox 1", "Mailbox 2"}));
}

class OptionsTest : public AgentTest {
 protected:
  // An entry of the option list: the option model, the id of the attribute it sets, and
  // that attribute.
  void AddEntry(const char* model, GAttribute* setting) {
    // The id is stored as a 16-bit value, so settings need ids up to 32767. The setting itself
    // sits inside the entry, where a search by id from the device still finds it.
    auto* entry = new GAttributeComposite(0);
    entry->Add(new GStringAttribute(model, attr::kPHDOptionModel));
    entry->Add(new GValueAttribute(static_cast<int16_t>(setting->Id()), attr::kPHDOptionValue));
    entry->Add(setting);
    DeviceOf(*configuration_).FindById(attr::kPHDOptionList)->Add(entry);
  }
};

TEST_F(OptionsTest, FittedOptionModelsSetTheirEntriesAttributes) {
  ASSERT_TRUE(agent_.Start());
  // The starting values 7 and "old" differ from both outcomes. A fitted model sets a number to 1
  // and a string to the entry's own spelling, "STK-100" rather than the reported "stk-100"; an
  // absent one sets 0 or empty text.
  AddEntry("HCI-2000", new GValueAttribute(7, 9001));
  AddEntry("STK-100", new GStringAttribute("old", 9002));
  AddEntry("ABSENT", new GValueAttribute(7, 9003));
  AddEntry("ABSENT", new GStringAttribute("old", 9004));
  agentsim::InstalledOptions options = FullOptions();
  options.devices[1] = {"Feeder", {}, {"hci-2000"}};
  // The match is the second option of the second device, so the search has to go beyond the first
  // option and the first device.
  options.devices[2] = {"Finisher", {}, {"Other", "stk-100"}};
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  MPersistentObject& device = DeviceOf(*configuration_);
  EXPECT_EQ(ValueOf(device, 9001), 1);
  EXPECT_EQ(TextOf(device, 9002), OLCString("STK-100"));
  EXPECT_EQ(ValueOf(device, 9003), 0);
  EXPECT_EQ(TextOf(device, 9004), OLCString(""));
  EXPECT_EQ(StoredDword(u"PHD2-NUMBER-OF-OPTIONS"), 2u);
}

TEST_F(OptionsTest, TheOptionCountIsCapped) {
  ASSERT_TRUE(agent_.Start());
  AddEntry("M70", new GValueAttribute(0, 9001));
  agentsim::ReportedDevice device{"Feeder", {}, {}};
  // Option numbers start at 1, so option n is model "Mn" and the value stored for option 64 must
  // read "M64", as UTF-16 with its NUL.
  for (int i = 1; i <= 70; ++i) device.optionModels.push_back("M" + std::to_string(i));
  agentsim::InstalledOptions options = FullOptions();
  options.devices[1] = device;
  agent_.Serve(kPrinter, options);
  EXPECT_EQ(Update(), GNRASession::kDone);
  EXPECT_EQ(StoredBytes(u"PHD1-OPTION64-OPTION_MODEL"), (std::vector<uint8_t>{'M', 0, '6', 0, '4', 0, 0, 0}));
  EXPECT_EQ(ValueOf(DeviceOf(*configuration_), 9001), 0);  // option 70 was not asked
}

TEST_F(OptionsTest, AFailedSecondRoundIsARequestFailure) {
  ASSERT_TRUE(agent_.Start());
  AddEntry("M1", new GValueAttribute(5, 9001));
  agentsim::InstalledOptions options = FullOptions();
  options.devices[1] = {"Feeder", {}, {"M1"}};
  agent_.Serve(kPrinter, options);
  // The agent goes away between the rounds: the first round's answers are kept.
  GNRASession session(&provider_, "RUZUR 1.0", driver_.get(), u"NE01:");
  MPersistentObject& device = DeviceOf(*configuration_);
  // The passes are run by hand because Update() would leave no moment to stop the agent. The
  // device asks its questions, the request succeeds, and only then do the option list's answers
  // need the second round.
  EXPECT_EQ(nra::RunHandler(session, device, Pass::kQuestions), GNRASession::kDone);
  ASSERT_TRUE(session.Request());
  agent_.Stop();
  EXPECT_EQ(nra::RunHandler(session, *device.FindById(attr::kPHDOptionList), Pass::kAnswers),
            GNRASession::kRequestFailed);
  // 5 is the value the entry started with: a failed round must not be taken for "not fitted",
  // which would have written 0.
  EXPECT_EQ(ValueOf(device, 9001), 5);
}

}  // namespace
}  // namespace nra::test
