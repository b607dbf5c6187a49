// The filled Basics, Finishing and Effects pages and the three Print Quality Details
// dialogs of the Z410c: laid out without a control covering another or leaving its
// dialog, every text within its control at the dialog's font, and looking as they did
// (golden pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "winnt40/FeaturePagesFixture.h"
#include "winnt40/LayoutCheck.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GoldenPicture.h"
#include "platform/gdi/WindowDc.h"
#include "platform/system/World.h"
#include "platform/windows/ControlPainter.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/WindowPicture.h"
#include "ui/controls/quality/GPrintQualityDetails.h"
#include "ui/dialogs/GModalDialog.h"
#include "writers/WriterClassIds.h"

namespace winnt40test {
namespace {

// Draws the dialog into a 32-bit bitmap of its own size and compares that with the golden picture
// of the given name. A failed ASSERT leaves only this helper, so the caller goes on with its next
// picture.
void CheckPicture(HWND dialog, const std::string& name) {
  const SIZE size = plat::WindowPicture::SizeOf(dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  // A new memory DC holds a bitmap of one monochrome pixel, so the sized one must be selected
  // before anything is drawn.
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, dialog)) << name;
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(dc, name);
  EXPECT_TRUE(result.same) << name << ": " << result.message;
  // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

class FeaturePagesPictureTest : public FeaturePagesTest {};

TEST_F(FeaturePagesPictureTest, PagesFitAndLookAsTheyDid) {
  PlayWith({}, [&](OpenSheet& sheet) {
    // Index 3 is Basics on this plain sheet; with Job Storage turned on, as in
    // FeaturePicturesTest, the same index shows that page instead.
    const struct {
      int index;
      const char* name;
    } pages[] = {{0, "z410c-finishing-page"}, {1, "z410c-effects-page"}, {3, "z410c-basics-page"}};
    for (const auto& page : pages) {
      HWND window = sheet.Show(page.index);
      CheckLayout(window, page.name);
      CheckPicture(window, page.name);
    }
  });
}

TEST_F(FeaturePagesPictureTest, PrintQualityDetailsFitAndLookAsTheyDid) {
  PlayWith({}, [&](OpenSheet& sheet) {
    const struct {
      uint16_t writer;
      const char* name;
    } dialogs[] = {{writers::kPclXlWriterClassId, "z410c-details-pclxl"},
                   {writers::kPcl5WriterClassId, "z410c-details-pcl5"},
                   {writers::kPostScriptWriterClassId, "z410c-details-postscript"}};
    for (const auto& details : dialogs) {
      // The writer class decides which dialog is built, and DialogIdFor gives the id under which
      // its script is queued below.
      std::unique_ptr<GModalDialog> dialog = GPrintQualityDetails::Build(sheet.Context(), details.writer);
      ASSERT_NE(dialog, nullptr);
      // Queued before DoModal, which returns only once the dialog has ended, so the checks have to
      // run from inside it. The script refers to this round's `details` and must therefore run
      // before the loop moves on.
      plat::Current<plat::DialogScripts>().QueueById(static_cast<WORD>(GPrintQualityDetails::DialogIdFor(details.writer)),
                                                     [&](HWND window) {
                                                       CheckLayout(window, details.name);
                                                       CheckPicture(window, details.name);
                                                     });
      (void)dialog->DoModal(sheet.Show(0), 1);
    }
  });
}

}  // namespace
}  // namespace winnt40test
