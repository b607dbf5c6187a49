// The Color page, Manual Color Options, the Job Storage page, the watermark group of the
// Effects page and Watermark Details as the user sees them filled on the Z410c's document
// sheet, and the Configure page with More Configuration Options on its device sheet
// (golden pictures).
#include <gtest/gtest.h>

#include <string>

#include "winnt40/HostedSheetFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GoldenPicture.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowPicture.h"

namespace winnt40test {
namespace {

constexpr int kEffectsTab = 1;
// Holds while the settings turn Job Storage on; on the plain sheet this index is the Basics page.
constexpr int kJobStorageTab = 3;
constexpr int kColorTab = 5;  // with Job Storage before Basics

// Compares the window's picture, or the part of it under the control `crop`, with a golden one.
void ExpectPicture(HWND window, const std::string& name, int crop = 0) {
  const SIZE size = plat::WindowPicture::SizeOf(window);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, window));
  HDC picture = dc;
  HDC part = nullptr;
  HBITMAP partBitmap = nullptr;
  // With a crop of 0 the whole window is compared.
  if (crop != 0) {
    RECT area{};
    // GetWindowRect answers in screen coordinates, but the copy below needs the control's place
    // within the window. With the client area starting at (100, 80) and the control at (130, 200),
    // the corner becomes (30, 120).
    ASSERT_TRUE(GetWindowRect(GetDlgItem(window, crop), &area));
    POINT corner{area.left, area.top};
    ASSERT_TRUE(ScreenToClient(window, &corner));
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // CompareWithGolden takes a DC and no area, so the cut-out needs a DC and a bitmap of its own.
    // The full picture stays selected in `dc` as the source of the copy.
    part = CreateCompatibleDC(nullptr);
    partBitmap = CreateBitmap(width, height, 1, 32, nullptr);
    SelectObject(part, partBitmap);
    ASSERT_TRUE(BitBlt(part, 0, 0, width, height, dc, corner.x, corner.y, SRCCOPY));
    picture = part;
  }
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(picture, name);
  EXPECT_TRUE(result.same) << result.message;
  // Both DCs are deleted before their bitmaps, which could not be freed while still selected.
  if (part != nullptr) {
    DeleteDC(part);
    DeleteObject(partBitmap);
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// Changes a value only where the settings already hold a GValueAttribute of that id; otherwise it
// does nothing and reports nothing. The settings pointer itself must not be null.
void SetValue(MPersistentObject* settings, int32_t id, int16_t value) {
  if (auto* existing = dynamic_cast<GValueAttribute*>(settings->FindById(id))) existing->SetValue(value);
}

class FeaturePicturesTest : public HostedSheetTest {};

TEST_F(FeaturePicturesTest, TheColorJobStorageAndWatermarkControlsLookAsTheyDid) {
  Play(
      SheetDescriptor::kDocumentSheet,
      [](SheetDescriptor& sheet) {
        // These values are set before the sheet's pages are shown, since kJobStorageTab and
        // kColorTab count on Job Storage being there.
        SetValue(sheet.settings, attr::kJobRetention, 1);
        SetValue(sheet.settings, attr::kPrinterHardDisk, 1);
        SetValue(sheet.settings, attr::kJobRetentionModeChoice, 2);
      },
      [&](OpenSheet& sheet) {
        HWND color = sheet.Show(kColorTab);
        ExpectPicture(color, "color-page");
        // The script is queued before the click that opens the dialog, because the dialog is modal
        // and the click does not return until it has closed.
        plat::Current<plat::DialogScripts>().QueueById(14501, [](HWND dialog) {
          ExpectPicture(dialog, "manual-color-options");
          EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
        });
        ASSERT_TRUE(plat::ui::Click(color, 14004));

        ExpectPicture(sheet.Show(kJobStorageTab), "job-storage-page");

        HWND effects = sheet.Show(kEffectsTab);
        plat::Current<plat::DialogScripts>().QueueById(5000, [](HWND dialog) {
          // Draft is chosen before the picture is taken, so the golden picture shows the details
          // of a fixed watermark.
          EXPECT_TRUE(plat::ui::Select(dialog, 5002, u"Draft"));
          ExpectPicture(dialog, "watermark-details");
          EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
        });
        ASSERT_TRUE(plat::ui::Click(effects, 6013));
        // Taken after the dialog was left with OK, and cut to the watermark group so that changes
        // elsewhere on the page do not touch this picture.
        ExpectPicture(effects, "effects-watermarks", 6010);
      });
}

TEST_F(FeaturePicturesTest, TheConfigurePageAndMoreConfigurationOptionsLookAsTheyDid) {
  constexpr int kConfigurePage = 1;
  Play(
      SheetDescriptor::kDeviceSheet,
      [](SheetDescriptor& sheet) {
        // The device's values lie one level down, in the composite of the physical settings, so
        // SetValue gets that composite and not the sheet's root.
        MPersistentObject* physical = sheet.settings->FindById(attr::kPhysicalSettings);
        SetValue(physical, attr::kPrinterHardDisk, 1);
        SetValue(physical, attr::kCollationUnit, 1);
      },
      [&](OpenSheet& sheet) {
        HWND configure = sheet.Show(kConfigurePage);
        // Comes before the picture, which therefore shows the page with this tray selected.
        EXPECT_TRUE(plat::ui::Select(configure, 7037, u"Optional 500-sheet tray"));
        ExpectPicture(configure, "configure-page");
        // As with the other modal dialogs, the script has to be waiting before the button is
        // clicked.
        plat::Current<plat::DialogScripts>().QueueById(7500, [](HWND dialog) {
          ExpectPicture(dialog, "more-configuration-options");
          EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
        });
        ASSERT_TRUE(plat::ui::Click(configure, 7049));
      });
}

}  // namespace
}  // namespace winnt40test
