#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "settings/devmode/GDevModeLayout.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GDevModeDescription.h"

namespace winnt40test {
namespace {

// The settings text hosts are handed is UTF-8 whatever the machine's ANSI code page, in
// which the settings keep their narrow texts: a watermark name is described converted.
class GDevModeDescriptionTest : public LoadedUIDriverTest {
 protected:
  // The driver's DEVMODE with the chosen watermark's name set to the narrow bytes given.
  std::vector<BYTE> DevModeWithWatermarkName(const std::string& name) {
    GNTDevModeHandler& handler = *driver_->GetDevModeHandler();
    std::unique_ptr<MPersistentObject> settings(handler.GetSettings()->DeepCopy());
    auto* chosen = AttributeAccess::Find<GStringAttribute>(settings.get(), attr::kSelectedWatermarkName);
    EXPECT_NE(chosen, nullptr);
    if (chosen != nullptr) chosen->SetValue(OLCString(name.data(), static_cast<uint32_t>(name.size())));
    EXPECT_EQ(handler.Refresh(dynamic_cast<GAttributeComposite*>(settings.get())), 1);
    std::vector<BYTE> bytes(GDevModeLayout::kTotalSize);
    EXPECT_EQ(handler.CopyOut(reinterpret_cast<DEVMODEW*>(bytes.data())), 1);
    return bytes;
  }
};

TEST_F(GDevModeDescriptionTest, NarrowTextsAreDescribedInUtf8FromTheAnsiCodePage) {
  struct Case {
    UINT codePage;
    std::string name;
    std::string described;
  };
  const Case cases[] = {
      {1252, "CAF\xC9", "\"CAF\xC3\x89\""},                              // CAFÉ
      {932, "\x93\x8C\x8B\x9E", "\"\xE6\x9D\xB1\xE4\xBA\xAC\""},        // 東京
      {932, "A\x93", "\"A?\""},                                         // a lead byte alone
      {1252, "QUARTERLY", "\"QUARTERLY\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.described);
    plat::Current<plat::OsProfile>().SetCodePages(c.codePage, 437);
    std::vector<BYTE> devMode = DevModeWithWatermarkName(c.name);
    const std::string text = GDevModeDescription::Describe(*driver_, *reinterpret_cast<DEVMODEW*>(devMode.data()));
    EXPECT_NE(text.find(" SelectedWatermarkName: " + c.described + "\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace winnt40test
