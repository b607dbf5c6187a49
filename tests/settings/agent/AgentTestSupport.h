#pragma once
// A printer on the simulated machine, a driver object for it, a device configuration with
// every item the registry agent session handles, and the simulated agent serving it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agentsim/RegistryAgent.h"
#include "driver/GDriver.h"
#include "model/attributes/GAttributeComposite.h"
#include "settings/agent/GNRAProvider.h"
#include "support/SpoolerFixture.h"

class GPaperHandlingDevice;

namespace nra::test {

inline constexpr const char16_t* kPrinter = u"Agent Printer";

// A driver object that knows its printer's name and nothing else.
class NamedDriver : public GDriver {
 public:
  explicit NamedDriver(const OLWString& printer);
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return nullptr; }
  void PrepareForReuse() override {}
};

// The configuration root: AutoConfigState, OutputBinDevices and the device configuration
// with its values, ranges (PHD 1-2, inputs 1-6, output bins 1-3, disks 1-2, media names
// 1-3), known models "Z410" and "Z410c", and an empty bin pool, media list and option
// list.
std::unique_ptr<GAttributeComposite> MakeConfiguration();
MPersistentObject& DeviceOf(GAttributeComposite& configuration);
// The 16-bit value of a value or range attribute found by id (fails the test when absent).
int16_t ValueOf(MPersistentObject& tree, int32_t id);
const OLCString& TextOf(MPersistentObject& tree, int32_t id);
void SetRange(MPersistentObject& tree, int32_t id, int16_t minimum, int16_t maximum);

// Options that answer every question of the configuration above.
agentsim::InstalledOptions FullOptions();

class AgentTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One update through a fresh session; the session is gone afterwards.
  uint16_t Update(bool checkModel = false);

  // A printer-data value as stored (fails the test when absent).
  std::vector<uint8_t> StoredBytes(const char16_t* name, DWORD* type = nullptr);
  std::optional<uint32_t> StoredDword(const char16_t* name);
  void Store(const char16_t* name, DWORD type, std::vector<uint8_t> bytes);

  agentsim::RegistryAgent agent_;
  GNRAProvider provider_;
  std::unique_ptr<NamedDriver> driver_;
  std::unique_ptr<GAttributeComposite> configuration_;
};

}  // namespace nra::test
