/*
 * Loads and unloads the driver module and checks what start-up has built and what unloading takes
 * away. The first test registers a fake KZBAFD32.DLL whose GetAppFlags export is called during
 * start-up and notes in a global record which parts already exist. The other tests cover a missing
 * sibling module, the locale chosen for a system language, thread notifications and unloading with
 * a document open. The fixture's Attach does the loading, while unloading is written out as
 * DllMain with reason 0.
 */
#include "winnt40/GDriverModule.h"

#include <gtest/gtest.h>

#include <new>

#include "ModuleFixture.h"
#include "driver/GApplicationFlags.h"
#include "driver/GDriverServer.h"
#include "driver/MemoryReserve.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/CRuntimeLocale.h"
#include "settings/providers/GProviderRegistry.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GDocumentEventTable.h"
#include "winnt40/GKeepAlive.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/GFontMetricsProvider.h"

namespace winnt40test {
namespace {

using plat::LocaleCategory;

// Zero is read here as a category still in the "C" locale; any other code page means start-up has
// chosen a locale for it.
UINT CodePage(LocaleCategory category) { return plat::Current<plat::CRuntimeLocale>().CodePage(category); }

// What the sibling module's export found when start-up called it: start-up reads the
// application flags last, so every earlier step has had its effect by then.
struct StartupSeen {
  int calls = 0;
  bool factoryKnowsTheModule = false;
  bool reserveHeld = false;
  bool serverMade = false;
  bool tableMade = false;
  bool agentProviderRegistered = false;
  bool fontSourcesInstalled = false;
  bool localeChosen = false;
  bool workerHoldsTheModule = false;
};
// The export is a plain function without a context argument, so it passes its findings to the test
// through these globals. SetUp resets them before each test.
StartupSeen seen;
HINSTANCE expectedModule = nullptr;

// Runs inside Attach, not afterwards, so it sees start-up still under way. The returned 0x00A50001
// must come back unchanged from GApplicationFlags::Get().
DWORD GetAppFlags() {
  ++seen.calls;
  seen.factoryKnowsTheModule = GOSFactory::Instance() && GOSFactory::Instance()->GetModuleHandle() == expectedModule;
  seen.reserveHeld = HasMemoryReserve();
  seen.serverMade = GDriverServer::Instance() != nullptr;
  seen.tableMade = GDriverModule::DocumentEvents() != nullptr;
  seen.agentProviderRegistered = GProviderRegistry::Instance().Find(OLCString("RUZUR 1.0")) != nullptr;
  seen.fontSourcesInstalled = GFontFilePool::Instance() != nullptr &&
                              GFontMetricsProvider::Make(GFontDescriptor{}, 0) != nullptr;
  seen.localeChosen = CodePage(LocaleCategory::CType) != 0;
  seen.workerHoldsTheModule = plat::Current<plat::ModuleTable>().References(expectedModule) == 2;
  return 0x00A50001;
}

class DriverModuleTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    seen = {};
    expectedModule = module_;
  }
  void RegisterSibling() {
    ASSERT_NE(plat::Current<plat::ModuleTable>().RegisterDriverModule(
                  u"KZBAFD32.DLL", {{"GetAppFlags", plat::ToFarProc(&GetAppFlags)}}),
              nullptr);
  }
};

TEST_F(DriverModuleTest, StartUpBuildsEachPartInItsOrderAndReadsTheApplicationFlagsOnce) {
  RegisterSibling();
  // Taken before Attach, so the test can show both that start-up replaces the handler and that
  // unloading puts this same one back.
  const std::new_handler before = std::get_new_handler();
  Attach();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.factoryKnowsTheModule);
  EXPECT_TRUE(seen.reserveHeld);
  EXPECT_TRUE(seen.serverMade);
  EXPECT_TRUE(seen.tableMade);
  EXPECT_TRUE(seen.agentProviderRegistered);
  EXPECT_TRUE(seen.fontSourcesInstalled);
  EXPECT_TRUE(seen.localeChosen);
  EXPECT_TRUE(seen.workerHoldsTheModule);
  EXPECT_EQ(GApplicationFlags::Get(), 0x00A50001u);
  EXPECT_EQ(GDriverModule::Module(), module_);
  EXPECT_NE(std::get_new_handler(), before);
  EXPECT_EQ(plat::Current<plat::ModuleTable>().References(GetModuleHandleW(u"KZBAFD32.DLL")), 1u)
      << "the sibling module is freed again";

  // Reason 0 is the process detach. The checks below mirror the ones made in the export, so a part
  // added to start-up needs its counterpart here.
  ASSERT_EQ(DllMain(module_, 0, nullptr), TRUE);
  EXPECT_EQ(GDriverModule::Module(), nullptr);
  EXPECT_EQ(GApplicationFlags::Get(), 0u) << "the flags go with the module";
  EXPECT_EQ(GDriverModule::DocumentEvents(), nullptr);
  EXPECT_EQ(GDriverServer::Instance(), nullptr);
  EXPECT_EQ(GProviderRegistry::Instance().Find(OLCString("RUZUR 1.0")), nullptr);
  EXPECT_FALSE(HasMemoryReserve());
  EXPECT_EQ(GFontFilePool::Instance(), nullptr);
  EXPECT_EQ(GFontMetricsProvider::Make(GFontDescriptor{}, 0), nullptr);
  EXPECT_EQ(std::get_new_handler(), before);
}

TEST_F(DriverModuleTest, WithoutTheSiblingModuleStartUpSucceedsWithNoApplicationFlags) {
  Attach();
  EXPECT_EQ(GApplicationFlags::Get(), 0u);
  EXPECT_TRUE(GDriverModule::KeepAlive()->IsRunning());
}

TEST_F(DriverModuleTest, TheCRuntimeLocaleFollowsTheSystemLanguage) {
  struct Case {
    LANGID language;
    bool allCategories;
  };
  // For 0x0411 the CType, Time and Numeric code pages must all become nonzero; for 0x0409 CType
  // does, while Time and Numeric stay 0.
  for (const Case c : {Case{0x0411, true}, Case{0x0804, true}, Case{0x0412, true}, Case{0x040C, false},
                       Case{0x0409, false}}) {
    plat::Current<plat::OsProfile>().SetLangIds(c.language, c.language);
    // Back to "C" before each round, or the Time and Numeric locale set for 0x0412 could still be
    // there when 0x040C expects 0.
    plat::Current<plat::CRuntimeLocale>().Set(LocaleCategory::All, "C");
    Attach();
    EXPECT_NE(CodePage(LocaleCategory::CType), 0u) << c.language;
    EXPECT_EQ(CodePage(LocaleCategory::Time) != 0, c.allCategories) << c.language;
    EXPECT_EQ(CodePage(LocaleCategory::Numeric) != 0, c.allCategories) << c.language;
    ASSERT_EQ(DllMain(module_, 0, nullptr), TRUE);
  }
}

// Reasons 2 and 3 are thread attach and thread detach. Attach is not called here, so the null
// results show that neither notification starts the module up.
TEST_F(DriverModuleTest, ThreadNotificationsAnswerTrueAndChangeNothing) {
  EXPECT_EQ(DllMain(module_, 2, nullptr), TRUE);
  EXPECT_EQ(DllMain(module_, 3, nullptr), TRUE);
  EXPECT_EQ(GDriverModule::Module(), nullptr);
  EXPECT_EQ(GDriverServer::Instance(), nullptr);
}

// Open device contexts at unload are dropped; the server's shutdown deletes the
// objects they held, so nothing stays registered or leaks.
TEST_F(DriverModuleTest, UnloadingWithADocumentOpenDeletesTheObjectItHeld) {
  Attach();
  AddPrinter(u"Lab");
  HANDLE printer = Open(u"Lab", 0);
  ASSERT_EQ(DrvDocumentEvent(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, nullptr),
            DOCUMENTEVENT_FAILURE)
      << "the UI driver object's own answer";
  ASSERT_EQ(Counts().made, 1);
  ASSERT_EQ(GDriverModule::DocumentEvents()->Count(), 1u);
  // No DELETEDC event has been sent, so the table still holds its entry when the module goes.
  ASSERT_EQ(DllMain(module_, 0, nullptr), TRUE);
  EXPECT_EQ(Counts().deleted, 1);
  ClosePrinter(printer);
}

}  // namespace
}  // namespace winnt40test
