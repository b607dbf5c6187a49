/*
 * Runs the document property sheet with scripted user actions and gives back the settings it
 * wrote. RunSheet queues the actions, opens the sheet through CommonPropertySheetUIW and returns
 * the output DEVMODE, which SettingsOf unpacks into a tree for ValueIn to read. PlayWith takes
 * another route, through a hosted sheet whose settings are changed before the user acts. The sheet
 * callback reaches the fixture's driver through a shared pointer that has to be kept in step with
 * it.
 */
#include "FeaturePagesFixture.h"

#include <gtest/gtest.h>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/UserActions.h"
#include "settings/devmode/GDevModeLayout.h"
#include "settings/devmode/GNTDevModeHandler.h"

namespace winnt40test {
namespace {

constexpr DWORD kDevModeSize = 1172;
// The callback's LPARAM already carries the document header, so the driver is passed through this
// pointer instead. It owns nothing and must be set again whenever driver_ is replaced.
GNTUIDriver* shownDriver = nullptr;

LONG DocumentSheet(PROPSHEETUI_INFO* info, LPARAM parameter) { return shownDriver->DocumentPropertySheets(info, parameter); }

}  // namespace

void FeaturePagesTest::SetUp() {
  HostedSheetTest::SetUp();
  shownDriver = driver_.get();
}

void FeaturePagesTest::TearDown() {
  shownDriver = nullptr;
  HostedSheetTest::TearDown();
}

void FeaturePagesTest::BecomeUserWithoutAdministration() {
  ASSERT_TRUE(plat::Current<plat::Spooler>().SetUserRights(kPrinter, PRINTER_ACCESS_USE));
  printerAccess_ = PRINTER_ACCESS_USE;
  // The property sheets are built over *driver_, so they go before the old driver is replaced.
  // shownDriver is set again below because it still points at the old one.
  sheets_.reset();
  driver_ = MakeDriver(OpenKept(kPrinter, printerAccess_));
  sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
  shownDriver = driver_.get();
}

void FeaturePagesTest::PlayWith(const std::vector<std::pair<int32_t, int16_t>>& values,
                                const std::function<void(OpenSheet&)>& user) {
  Play(SheetDescriptor::kDocumentSheet,
       [&](SheetDescriptor& sheet) {
         for (const auto& [id, value] : values) {
           auto* found = dynamic_cast<GValueAttribute*>(sheet.settings->FindById(id));
           ASSERT_NE(found, nullptr) << id;
           found->SetValue(value);
         }
       },
       user);
}

std::vector<BYTE> FeaturePagesTest::RunDocumentSheet(const std::function<void(plat::PropertySheet&)>& user, bool ok) {
  return RunSheet(nullptr, user, ok);
}

std::vector<BYTE> FeaturePagesTest::RunDocumentSheetOver(const std::vector<BYTE>& devMode,
                                                         const std::function<void(plat::PropertySheet&)>& user) {
  // Copied because the header takes a non-const pointer; the caller's DEVMODE stays as it was.
  std::vector<BYTE> in = devMode;
  return RunSheet(&in, user, true);
}

std::vector<BYTE> FeaturePagesTest::RunSheet(std::vector<BYTE>* in, const std::function<void(plat::PropertySheet&)>& user,
                                             bool ok) {
  // Zeroed, so the result stays all zero when a cancelled sheet writes nothing. Its size must
  // match the output size given in the header.
  std::vector<BYTE> out(kDevModeSize, 0);
  DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize,
                                0,
                                OpenKept(kPrinter, printerAccess_),
                                const_cast<LPWSTR>(kPrinter),
                                in != nullptr ? reinterpret_cast<DEVMODEW*>(in->data()) : nullptr,
                                reinterpret_cast<DEVMODEW*>(out.data()),
                                kDevModeSize,
                                DM_UPDATE | DM_COPY | (in != nullptr ? DM_IN_BUFFER : DWORD{0})};
  bool played = false;
  // Queued before the sheet opens, because the sheet is played during the CommonPropertySheetUIW
  // call below. The played flag shows that the actions ran at all.
  plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
    user(sheet);
    played = true;
    EXPECT_TRUE(ok ? sheet.Ok() : sheet.Cancel());
  });
  DWORD result = 0;
  (void)CommonPropertySheetUIW(nullptr, &DocumentSheet, reinterpret_cast<LPARAM>(&header), &result);
  EXPECT_TRUE(played);
  return out;
}

std::unique_ptr<GAttributeComposite> FeaturePagesTest::SettingsOf(const std::vector<BYTE>& devMode) {
  const auto& record = *reinterpret_cast<const DEVMODEW*>(devMode.data());
  // The handler is used only after SetDevMode(nullptr) has succeeded. A null tree returned from
  // here reads as -1 in ValueIn.
  if (driver_->SetDevMode(nullptr) == 0 || driver_->GetDevModeHandler() == nullptr) return nullptr;
  return driver_->GetDevModeHandler()->UnpackSettings(GDevModeLayout::PrivatePart(record), 0);
}

HWND FeaturePagesTest::ShowPage(plat::PropertySheet& sheet, const std::u16string& title) {
  // A title that cannot be selected fails the test but does not stop it; the window of the page
  // then current is returned.
  EXPECT_TRUE(sheet.SelectPage(title)) << std::string(title.begin(), title.end());
  return sheet.Page(sheet.Current());
}

int16_t FeaturePagesTest::ValueIn(MPersistentObject* tree, int32_t id) {
  // A null tree, an unknown id and an attribute of another type all give -1, so a stored -1 looks
  // the same as a missing value.
  const auto* value = tree != nullptr ? dynamic_cast<const GValueAttribute*>(tree->FindById(id)) : nullptr;
  return value != nullptr ? value->Value() : int16_t{-1};
}

void FeaturePagesTest::TypeAndLeave(HWND page, int edit, const std::u16string& text) {
  EXPECT_TRUE(plat::ui::Type(page, edit, text));
  EXPECT_TRUE(plat::ui::Leave(page, edit));
}

}  // namespace winnt40test
