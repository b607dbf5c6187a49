// The document properties of the UI driver object where the module's entry points cannot
// reach: a printer model whose settings do not fit a DEVMODE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "platform/system/LastError.h"
#include "settings/devmode/GDevModeLayout.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTDocumentProperties.h"

namespace winnt40test {
namespace {

class GNTDocumentPropertiesTest : public UIDriverTest {
 protected:
  // A driver whose default settings grew too large to be packed into a DEVMODE.
  std::unique_ptr<GNTUIDriver> CrowdedDriver() {
    std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    MPersistentObject* defaults = driver->GetConfiguration()->FindById(attr::kDefaultSettings);
    for (int i = 0; i < 400; ++i) {
      defaults->Add(new GStringAttribute(("setting text that will not fit " + std::to_string(i)).c_str(), 0));
    }
    return driver;
  }
};

// The caller's DEVMODE could not be merged: the call fails, the caller's output is left as
// it was, and the driver holds the printer's default rather than half-merged settings.
TEST_F(GNTDocumentPropertiesTest, ADevModeThatCannotBeMergedFailsAndLeavesTheOutputAlone) {
  std::unique_ptr<GNTUIDriver> driver = CrowdedDriver();
  std::vector<BYTE> input(GDevModeLayout::kPublicSize, 0);
  auto* publicPart = reinterpret_cast<DEVMODEW*>(input.data());
  publicPart->dmSpecVersion = GDevModeLayout::kSpecVersion;
  publicPart->dmSize = GDevModeLayout::kPublicSize;
  publicPart->dmFields = DM_COPIES;
  publicPart->dmCopies = 2;
  std::vector<BYTE> output(GDevModeLayout::kTotalSize, 0xAB);
  SetLastError(0);

  EXPECT_EQ(driver->DocumentProperties(nullptr, nullptr, nullptr, reinterpret_cast<DEVMODEW*>(output.data()),
                                       publicPart, DM_IN_BUFFER | DM_OUT_BUFFER),
            GNTDocumentProperties::kFailure);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(output, std::vector<BYTE>(GDevModeLayout::kTotalSize, 0xAB));
  EXPECT_EQ(driver->IsPrinterDefault(), 1);
}

}  // namespace
}  // namespace winnt40test
