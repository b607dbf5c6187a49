// Update Now on the Configure page of the real device sheet: the status program is
// started, the printer is asked for its installed options through the network registry
// agent (the simulated one answers), and the options reach the sheet's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "agentsim/RegistryAgent.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GPeripheral.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProgramStarts.h"
#include "platform/system/World.h"
#include "settings/agent/GNRAProvider.h"
#include "settings/providers/GProviderRegistry.h"
#include "platform/windows/UserActions.h"
#include "winnt40/GDriverModule.h"

namespace winnt40test {
namespace {

constexpr int kConfigurePage = 1;
constexpr int kUpdateNowButton = 7052;
constexpr int16_t kFromThePrinter = 14113;

// The settings' bundle choices with the entry that stands for the printer's own
// configuration: unnamed, and keeping its own mopier (-101).
void AddPrinterChoice(SheetDescriptor& sheet) {
  auto* entry = new GAttributeComposite(0);
  entry->Add(new GValueAttribute(kFromThePrinter, attr::kBundles));
  entry->Add(new GStringAttribute("", attr::kBundleName));
  entry->Add(new GValueAttribute(0, attr::kMemory));
  entry->Add(new GValueAttribute(0, attr::kDuplexUnit));
  entry->Add(new GValueAttribute(-101, attr::kCollationUnit));
  entry->Add(new GStringAttribute("old", attr::kOptionalPaperSources));
  auto* choices = new GAttributeComposite(attr::kBundleChoices);
  choices->Add(entry);
  sheet.settings->Add(choices);
}

MPersistentObject* PrinterChoice(OpenSheet& sheet) {
  MPersistentObject* choices = sheet.Context().SettingsView().FindComposite(attr::kBundleChoices);
  return choices != nullptr ? choices->FindById(0) : nullptr;
}

int16_t ValueIn(MPersistentObject* entry, int32_t id) {
  const auto* value = dynamic_cast<const GValueAttribute*>(entry->FindById(id));
  return value != nullptr ? value->Value() : int16_t{-1};
}

std::string TextIn(MPersistentObject* entry, int32_t id) {
  const auto* text = dynamic_cast<const GStringAttribute*>(entry->FindById(id));
  return text != nullptr ? std::string(text->Value().Data()) : std::string("?");
}

plat::MessageBoxLog& UpdateBoxes() { return plat::Current<plat::MessageBoxLog>(); }

void AutomaticConfiguration(SheetDescriptor& sheet) {
  MPersistentObject* configuration =
      static_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter))->GetAttributes()->FindById(attr::kDeviceConfiguration);
  configuration->Add(new GValueAttribute(2, attr::kAutoConfigState));
}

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
        const std::string tail = "\\VEZEdaRu.exe\"  /G /P \"Z410 Office\" /D \"LPT1:\"";
        ASSERT_GE(line.size(), tail.size()) << line;
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        const std::vector<std::u16string>& arguments = started[0].arguments;
        ASSERT_EQ(arguments.size(), 6u);
        EXPECT_TRUE(arguments[0].ends_with(u"\\VEZEdaRu.exe"));
        EXPECT_EQ(std::vector<std::u16string>(arguments.begin() + 1, arguments.end()),
                  (std::vector<std::u16string>{u"/G", u"/P", u"Z410 Office", u"/D", u"LPT1:"}));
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

// The Update Now button: the printer's answer refreshes the settings' snapshot of the
// printer's own configuration, which becomes the base printer; an agent that is silent,
// late, refuses, is not running or answers garbage, and a printer of another model,
// change nothing and are reported in a box over the page.
TEST_F(UpdateNowTest, TheButtonRefreshesThePrintersSnapshotOrReportsTheFailure) {
  using Behaviour = agentsim::RegistryAgent::Behaviour;
  const struct {
    Behaviour behaviour;
    const char* model;
    bool updated;
    const char16_t* text;
  } cases[] = {
      {Behaviour::kAnswers, "Z410c", true, nullptr},
      {Behaviour::kAnswers, "Z999", false,
       u"A printer communication error occurred. Please verify that you have \nthe correct printer model for this "
       u"software."},
      {Behaviour::kAnswersNothing, "Z410c", false,
       u"The command could not be completed because a printer communication error occurred."},
      {Behaviour::kAnswersLate, "Z410c", false,
       u"The command could not be completed because a printer communication error occurred."},
      {Behaviour::kAnswersGarbage, "Z410c", false,
       u"The command could not be completed because a printer communication error occurred."},
      {Behaviour::kRefuses, "Z410c", false,
       u"The command could not be completed because a printer communication error occurred."},
      {Behaviour::kNotRunning, "Z410c", false,
       u"The command could not be completed because a printer communication error occurred."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    agent_.Stop();
    agent_.Serve(kPrinter, Options(c.model));
    agent_.SetBehaviour(c.behaviour);
    ASSERT_TRUE(agent_.Start());
    const size_t boxesBefore = UpdateBoxes().Shown().size();
    Play(
        SheetDescriptor::kDeviceSheet,
        [](SheetDescriptor& sheet) {
          AutomaticConfiguration(sheet);
          AddPrinterChoice(sheet);
        },
        [&](OpenSheet& sheet) {
          HWND page = sheet.Show(kConfigurePage);
          EXPECT_TRUE(plat::ui::Enabled(page, kUpdateNowButton)) << "the configuration follows the printer";
          if (!c.updated) UpdateBoxes().Expect(IDOK);
          ASSERT_TRUE(plat::ui::Click(page, kUpdateNowButton));
          MPersistentObject* entry = PrinterChoice(sheet);
          ASSERT_NE(entry, nullptr);
          const std::vector<plat::MessageBoxRecord> boxes = UpdateBoxes().Shown();
          if (c.updated) {
            EXPECT_EQ(boxes.size(), boxesBefore);
            EXPECT_EQ(sheet.Value(attr::kBundles), kFromThePrinter);
            EXPECT_EQ(TextIn(entry, attr::kBundleName), "Configured from the printer:");
            EXPECT_EQ(ValueIn(entry, attr::kMemory), 256);
            EXPECT_EQ(ValueIn(entry, attr::kDuplexUnit), 1);
            EXPECT_EQ(ValueIn(entry, attr::kCollationUnit), -101) << "kept as it is";
            EXPECT_EQ(TextIn(entry, attr::kOptionalPaperSources), sheet.Text(attr::kOptionalPaperSources));
            return;
          }
          ASSERT_EQ(boxes.size(), boxesBefore + 1);
          EXPECT_EQ(boxes.back().text, c.text);
          EXPECT_EQ(boxes.back().caption, u"For Your Information");
          EXPECT_EQ(boxes.back().type & 0xF0u, MB_ICONHAND);
          EXPECT_NE(sheet.Value(attr::kBundles), kFromThePrinter);
          EXPECT_EQ(TextIn(entry, attr::kBundleName), "") << "the snapshot is untouched";
          EXPECT_EQ(sheet.Value(attr::kMemory), 128);
        });
  }
}

// Update Now can be pressed only where the model offers it or the configuration follows
// the printer.
TEST_F(UpdateNowTest, TheButtonIsOfferedOnlyWhereAnUpdateCanRun) {
  const struct {
    std::function<void(SheetDescriptor&)> prepare;
    bool offered;
  } cases[] = {
      {{}, false},
      {AutomaticConfiguration, true},
      {[](SheetDescriptor& sheet) { PrinterAttributes(sheet)->Add(new GValueAttribute(1, attr::kUpdateNowAvailable)); },
       true},
  };
  for (const auto& c : cases) {
    Play(SheetDescriptor::kDeviceSheet, c.prepare, [&](OpenSheet& sheet) {
      EXPECT_EQ(plat::ui::Enabled(sheet.Show(kConfigurePage), kUpdateNowButton), c.offered) << &c - cases;
    });
  }
}

}  // namespace
}  // namespace winnt40test
