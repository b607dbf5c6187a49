// Update Now on the Configure page of the real device sheet: the status program is
// started, the printer is asked for its installed options through the network registry
// agent (the simulated one answers), and the options reach the sheet's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostedSheetFixture.h"
#include "agentsim/RegistryAgent.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GPeripheral.h"
#include "platform/system/ProgramStarts.h"
#include "platform/system/World.h"
#include "settings/agent/GNRAProvider.h"
#include "settings/providers/GProviderRegistry.h"
#include "winnt40/GDriverModule.h"

namespace winnt40test {
namespace {

class UpdateNowTest : public HostedSheetTest {
 protected:
  void SetUp() override {
    HostedSheetTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(GProviderRegistry::Instance().Register(&provider_, OLCString(GDriverModule::kAgentProviderName)), 0);
  }
  void TearDown() override {
    agent_.Stop();
    (void)GProviderRegistry::Instance().Unregister(OLCString(GDriverModule::kAgentProviderName));
    HostedSheetTest::TearDown();
  }
  static agentsim::InstalledOptions Options(const char* modelName = "Z410c") {
    agentsim::InstalledOptions options;
    options.modelName = modelName;
    options.memoryKilobytes = 262144;
    options.duplexUnit = true;
    options.diskMedia = {{1, 3}};
    return options;
  }
  std::vector<plat::StartedProgram> Started() { return plat::Current<plat::ProgramStarts>().Started(); }
  // The printer's attributes, which the sheet's context reads as the device's.
  static MPersistentObject* PrinterAttributes(SheetDescriptor& sheet) {
    return static_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter))->GetAttributes();
  }

  GNRAProvider provider_;
  agentsim::RegistryAgent agent_;
};

TEST_F(UpdateNowTest, UpdateNowStartsTheStatusProgramAndBringsThePrintersOptionsIntoTheSettings) {
  agent_.Serve(kPrinter, Options());
  ASSERT_TRUE(agent_.Start());
  Play(
      SheetDescriptor::kDeviceSheet,
      [](SheetDescriptor& sheet) {
        // Automatic configuration: the configuration's options are copied into the settings.
        MPersistentObject* configuration = PrinterAttributes(sheet)->FindById(attr::kDeviceConfiguration);
        configuration->Add(new GValueAttribute(2, attr::kAutoConfigState));
      },
      [&](OpenSheet& sheet) {
        EXPECT_EQ(sheet.Value(attr::kMemory), 128);
        GUIContext& context = sheet.Context();
        context.BeginChange(nullptr);
        const int16_t status = context.LaunchConfigUpdate();
        EXPECT_EQ(context.IsDirty(), 1);
        (void)context.EndChange();
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(agent_.Requests().empty());
        // The printer's 256 MB reached the settings (the model installs 128 MB).
        EXPECT_EQ(sheet.Value(attr::kMemory), 256);
        EXPECT_EQ(sheet.Value(attr::kDuplexUnit), 1);
        const std::vector<plat::StartedProgram> started = Started();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].show, 0u);  // hidden
        const std::string& line = started[0].commandLine;
        const std::string tail = "\\VEZEdaRu.exe  /G /P \"Z410 Office\" /D \"LPT1:\"";
        ASSERT_GE(line.size(), tail.size()) << line;
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
      });
}

// The shipped model knows its own names in any case; a printer reporting another model
// changes nothing and Update Now answers "unknown model" (8).
TEST_F(UpdateNowTest, OnlyThePrintersKnownToTheModelAreUpdated) {
  const struct {
    const char* reported;
    int16_t status;
    int32_t memory;
  } cases[] = {{"z410cdtn", 0, 256}, {"Z999", 8, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    agent_.Stop();
    agent_.Serve(kPrinter, Options(c.reported));
    ASSERT_TRUE(agent_.Start());
    Play(
        SheetDescriptor::kDeviceSheet,
        [](SheetDescriptor& sheet) {
          PrinterAttributes(sheet)->FindById(attr::kDeviceConfiguration)->Add(new GValueAttribute(2, attr::kAutoConfigState));
        },
        [&](OpenSheet& sheet) {
          GUIContext& context = sheet.Context();
          context.BeginChange(nullptr);
          EXPECT_EQ(context.LaunchConfigUpdate(), c.status);
          (void)context.EndChange();
          EXPECT_EQ(sheet.Value(attr::kMemory), c.memory);
        });
  }
}

// A model that updates through the mini-installer but lacks the automatic configuration
// switch asks the printer nothing; the configuration is still copied.
TEST_F(UpdateNowTest, WithoutTheAutomaticConfigurationSwitchNoUpdateRuns) {
  agent_.Serve(kPrinter, Options());
  ASSERT_TRUE(agent_.Start());
  Play(
      SheetDescriptor::kDeviceSheet,
      [](SheetDescriptor& sheet) { PrinterAttributes(sheet)->Add(new GValueAttribute(1, attr::kUpdateNowAvailable)); },
      [&](OpenSheet& sheet) {
        EXPECT_EQ(sheet.Context().LaunchConfigUpdate(), 0);
        EXPECT_TRUE(agent_.Requests().empty());
        EXPECT_EQ(Started().size(), 1u);
      });
}

}  // namespace
}  // namespace winnt40test
