// What the UI context of a real document sheet reaches: the settings objects the pages
// share, the UI driver object behind the sheet and its media services, and the
// administrator's stored quick set.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HostedSheetFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GFormToTrayDatabase.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

class SheetContextTest : public HostedSheetTest {};

// The context must point to an int, which goes up by one for each call; the form's own data is
// ignored.
int32_t CountForm(int32_t, int16_t, const OLWString&, void* context) {
  ++*static_cast<int*>(context);
  return 1;
}

TEST_F(SheetContextTest, TheContextReachesTheSharedObjectsTheDriverAndTheAdministratorsQuickSet) {
  // Declared outside the lambdas because it serves twice: it is stored before the sheet opens and
  // compared with what the context loads while the sheet is up.
  GAttributeComposite quickset(attr::kQuicksetList);
  quickset.Add(new GValueAttribute(7, attr::kCopies));
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"DMCQuickset"), quickset));
  Play(
      SheetDescriptor::kDocumentSheet,
      [](SheetDescriptor& sheet) {
        // Put in while the sheet is still being described, so that the context's lookups below
        // have objects with these ids to find.
        sheet.settings->Add(new GFormToTrayDatabase(attr::kFormToTrayTable));
        sheet.settings->Add(new GAttributeComposite(attr::kOutputBinDevices));
      },
      [&](OpenSheet& sheet) {
        GUIContext& context = sheet.Context();
        EXPECT_EQ(context.UIDriver(), driver_.get());
        ASSERT_NE(context.FindFormToTrayDatabase(), nullptr);
        EXPECT_EQ(context.FindFormToTrayDatabase()->Id(), attr::kFormToTrayTable);
        ASSERT_NE(context.FindOutputBins(), nullptr);
        EXPECT_EQ(context.FindOutputBins()->Id(), attr::kOutputBinDevices);
        // Only agreement with a direct lookup in the settings is asked for here, so null on both
        // sides passes too.
        EXPECT_EQ(context.FindWatermarkPool(), context.Settings()->FindById(attr::kWatermarkPool));
        EXPECT_EQ(context.GetDefaultMediaForLocale(), driver_->GetDefaultMediaForLocale());

        int viaContext = 0;
        int direct = 0;
        // The same callback runs once through the context and once on the driver, each with its
        // own counter, so both the return values and the number of forms can be compared.
        EXPECT_EQ(context.EnumMediaNames(&CountForm, &viaContext, 0),
                  driver_->EnumMediaForms(&CountForm, &direct, 0, context.Settings()));
        EXPECT_EQ(viaContext, direct);
        // Two enumerations without a form would also agree, hence the check for at least one.
        EXPECT_GT(viaContext, 0);

        std::unique_ptr<MPersistentObject> loaded = context.LoadDMCQuickset();
        ASSERT_NE(loaded, nullptr);
        // The loaded tree is a separate object, so it is compared by content and not by address.
        EXPECT_TRUE(loaded->IsEquivalentTo(&quickset));
      });
}

}  // namespace
}  // namespace winnt40test
