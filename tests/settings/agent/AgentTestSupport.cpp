/*
 * Builds the surroundings of the agent tests: a printer, a driver object bearing its name, a
 * configuration tree and the options a simulated agent reports. The tree's starting values differ
 * from those the full options lead to, so an updated attribute can be told from an untouched one.
 * A test starts the agent itself and then calls Update, which works on configuration_. The storage
 * helpers read and write the printer's registry values directly, without a session.
 */
#include "settings/agent/AgentTestSupport.h"

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/Spooler.h"
#include "settings/agent/GNRASession.h"

namespace nra::test {

// The last name is the same string that Update hands to the session.
NamedDriver::NamedDriver(const OLWString& printer) : GDriver(nullptr, nullptr) { SetNames(printer, u"", u"NE01:"); }

std::unique_ptr<GAttributeComposite> MakeConfiguration() {
  auto root = std::make_unique<GAttributeComposite>(0);
  root->Add(new GValueAttribute(0, attr::kAutoConfigState));
  root->Add(new GAttributeComposite(attr::kOutputBinDevices));
  auto* device = new GAttributeComposite(attr::kDeviceConfiguration);
  device->Add(new GValueAttribute(32, attr::kInstalledMemory));
  // The range runs from 0 to 64 and the value starts at 16, so an answer that is too large ends at
  // 64.
  device->Add(new GRangeAttribute(0, 64, 4, 16, attr::kDriverWorkSpaceSetting));
  // An update writes 0 or 1 to these, so a 7 that is still there afterwards shows that the update
  // never reached them.
  for (int32_t id : {attr::kDuplexUnitInstalled, attr::kMopierInstalled, attr::kAutoConfigItem980,
                     attr::kHardDiskInstalled, attr::kScannerInstalled}) {
    device->Add(new GValueAttribute(7, id));
  }
  device->Add(new GValueAttribute(5, attr::kJobRetentionAvailable));
  device->Add(new GStringAttribute("", attr::kDetectedModelName));
  auto* known = new GAttributeComposite(attr::kKnownModelNames);
  known->Add(new GStringAttribute("Z410", 0));
  known->Add(new GStringAttribute("Z410c", 0));
  device->Add(known);
  // The index ranges bound the numbered questions: with media names from 1 to 3, three names are
  // asked for.
  device->Add(new GRangeAttribute(1, 2, 1, 1, attr::kPHDIndexRange));
  device->Add(new GRangeAttribute(1, 6, 1, 1, attr::kInputTrayIndexRange));
  device->Add(new GRangeAttribute(1, 3, 1, 1, attr::kOutputBinIndexRange));
  device->Add(new GRangeAttribute(1, 2, 1, 1, attr::kDiskIndexRange));
  device->Add(new GRangeAttribute(1, 3, 1, 1, attr::kMediaNameIndexRange));
  device->Add(new GAttributeComposite(attr::kBinPool));
  device->Add(new GAttributeComposite(attr::kMediaTypeList));
  device->Add(new GAttributeComposite(attr::kPHDOptionList));
  root->Add(device);
  return root;
}

// The result is dereferenced unchecked, so this must not be called once a test has removed the
// device configuration.
MPersistentObject& DeviceOf(GAttributeComposite& configuration) {
  return *configuration.FindById(attr::kDeviceConfiguration);
}

// Casting a null pointer gives null, so an absent id ends like an attribute of another type: the
// test fails, and -999 lets the caller carry on.
int16_t ValueOf(MPersistentObject& tree, int32_t id) {
  MPersistentObject* found = tree.FindById(id);
  if (auto* range = dynamic_cast<GRangeAttribute*>(found)) return range->Value();
  auto* value = dynamic_cast<GValueAttribute*>(found);
  EXPECT_NE(value, nullptr) << id;
  return value == nullptr ? int16_t{-999} : value->Value();
}

const OLCString& TextOf(MPersistentObject& tree, int32_t id) {
  auto* text = dynamic_cast<GStringAttribute*>(tree.FindById(id));
  EXPECT_NE(text, nullptr) << id;
  // The fallback is static because a reference to it is returned; a plain local would be gone by
  // then.
  static const OLCString none("<none>");
  return text == nullptr ? none : text->Value();
}

// The maximum is widened first so that the minimum never passes it on the way. Going from 1-3 to
// 30-40, the maximum becomes 40, then the minimum 30; going back, the maximum stays 40 until the
// minimum is 1. A failed assertion leaves only this helper, not the calling test.
void SetRange(MPersistentObject& tree, int32_t id, int16_t minimum, int16_t maximum) {
  auto* range = dynamic_cast<GRangeAttribute*>(tree.FindById(id));
  ASSERT_NE(range, nullptr) << id;
  range->SetMax(std::max(maximum, range->Max()));
  range->SetMin(minimum);
  range->SetMax(maximum);
}

agentsim::InstalledOptions FullOptions() {
  agentsim::InstalledOptions options;
  options.modelName = "Z410";
  options.availableMemoryBytes = 200000;
  options.memoryKilobytes = 65536;
  options.duplexUnit = true;
  options.mopierMode = 4;
  options.diskMedia = {{1, 3}, {2, 1}};
  options.heldJobEnable = 2;
  options.scannerState = "READY";
  options.inputCapacities = {{1, 100}, {2, 250}, {3, 500}};
  options.outputBinNames = {{1, "Face Down"}, {2, "Face Up"}};
  options.mediaNames = {{1, "Plain"}, {2, "Glossy"}, {3, "Labels"}};
  // Binary 111: the lowest bit stands for name 1, so all three names are valid.
  options.mediaNamesMask = 7;
  return options;
}

void AgentTest::SetUp() {
  SpoolerFixture::SetUp();
  AddPrinter(kPrinter);
  driver_ = std::make_unique<NamedDriver>(kPrinter);
  configuration_ = MakeConfiguration();
  // The agent gets its options but is not started, so a test can choose another behaviour first or
  // go without an agent.
  agent_.Serve(kPrinter, FullOptions());
}

void AgentTest::TearDown() {
  // The agent stops before the base fixture takes down what it was serving.
  agent_.Stop();
  SpoolerFixture::TearDown();
}

uint16_t AgentTest::Update(bool checkModel) {
  // The session gets plain pointers; the driver and the configuration stay with the fixture, so
  // the results can be read after the session has ended.
  GNRASession session(&provider_, "RUZUR 1.0", driver_.get(), u"NE01:");
  return session.Update(configuration_.get(), checkModel ? 1 : 0);
}

std::vector<uint8_t> AgentTest::StoredBytes(const char16_t* name, DWORD* type) {
  const std::u16string path = plat::Spooler::PrinterDataPath(kPrinter);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD size = 0;
  DWORD storedType = 0;
  std::vector<uint8_t> bytes;
  // The first query has no buffer and only learns the size, the second fetches the data. An empty
  // value gives an empty vector, as a missing one does, but only the missing one fails the test.
  if (RegQueryValueExW(key, name, nullptr, &storedType, nullptr, &size) == ERROR_SUCCESS) {
    bytes.resize(size);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &storedType, bytes.data(), &size), ERROR_SUCCESS);
  } else {
    // Each 16-bit unit is narrowed to one char for the message, which suits the plain ASCII names
    // used here.
    ADD_FAILURE() << "no value " << std::string(name, name + std::u16string(name).size());
  }
  RegCloseKey(key);
  if (type != nullptr) *type = storedType;
  return bytes;
}

// Another type or length gives no value. The lowest byte comes first: 0, 25, 0, 0 gives 25 * 256 =
// 6400.
std::optional<uint32_t> AgentTest::StoredDword(const char16_t* name) {
  DWORD type = 0;
  const std::vector<uint8_t> bytes = StoredBytes(name, &type);
  if (type != REG_DWORD || bytes.size() != 4) return std::nullopt;
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void AgentTest::Store(const char16_t* name, DWORD type, std::vector<uint8_t> bytes) {
  const std::u16string path = plat::Spooler::PrinterDataPath(kPrinter);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Reserving gives even an empty vector a buffer, so data() is not null while the size passed
  // stays 0.
  bytes.reserve(1);
  EXPECT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace nra::test
