// More Configuration Options, opened with More... from the Configure page of the real
// device sheet: the driver work space and total memory typed and spun within their
// bounds, the hard disk with job storage and the mopier that follows it, the collation
// and large-paper switches, and Cancel taking everything back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "winnt40/SettingChoices.h"
#include "ui/controls/SheetUserActions.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {
namespace {

constexpr int kConfigureTab = 1;
constexpr int kMoreButton = 7049;
constexpr WORD kMoreConfigurationDialog = 7500;
constexpr int kWorkSpace = 7041;
constexpr int kWorkSpaceSpin = 7042;
constexpr int kMemory = 7091;
constexpr int kMemorySpin = 7092;
constexpr int kHardDiskBox = 7046;
constexpr int kJobStorage = 7061;
constexpr int kJobStorageTip = 7062;
constexpr int kIgnoreCollation = 7064;
constexpr int kLargePaper = 7069;
constexpr int kAltLetterhead = 7076;
constexpr int kSourceListTypes = 7073;
constexpr int16_t kWorkSpaceMinimum = 100;
constexpr int16_t kWorkSpaceMaximum = 2000;

MPersistentObject* Physical(SheetDescriptor& sheet) { return sheet.settings->FindById(attr::kPhysicalSettings); }

// The driver's default settings, which the dialog reads job storage's offer from.
MPersistentObject* DriverDefaults(SheetDescriptor& sheet) {
  return sheet.driver->GetConfiguration()->FindById(attr::kDefaultSettings);
}

// A work-space range in hundredths of a megabyte in place of the model's.
void WorkSpaceRange(SheetDescriptor& sheet) {
  MPersistentObject* configuration = sheet.driver->GetConfiguration()->FindById(attr::kDeviceConfiguration);
  const GRangeAttribute range(kWorkSpaceMinimum, kWorkSpaceMaximum, 25, 414, attr::kDriverWorkSpaceSetting);
  ASSERT_TRUE(configuration->ReplaceById(attr::kDriverWorkSpaceSetting, &range));
  SetChoice(*Physical(sheet), attr::kDriverWorkSpace, 414);
}

void SetDecimalSeparator(const std::u16string& separator) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(separator.c_str()),
                           static_cast<DWORD>((separator.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class MoreConfigurationTest : public HostedSheetTest {
 protected:
  // Opens the device sheet prepared by `prepare`, opens the dialog from the Configure page,
  // plays `user` in it and leaves it with `close` (IDOK or IDCANCEL); `after` sees the
  // sheet once the dialog is closed.
  void InDialog(const std::function<void(SheetDescriptor&)>& prepare,
                const std::function<void(OpenSheet&, HWND dialog)>& user, int close = IDOK,
                const std::function<void(OpenSheet&)>& after = {}) {
    Play(SheetDescriptor::kDeviceSheet, prepare, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(kConfigureTab);
      plat::Current<plat::DialogScripts>().QueueById(kMoreConfigurationDialog, [&](HWND dialog) {
        user(sheet, dialog);
        EXPECT_TRUE(plat::ui::Click(dialog, close));
      });
      ASSERT_TRUE(plat::ui::Click(page, kMoreButton));
      if (after) after(sheet);
    });
  }
};

// A typed work space is read with the user's decimal separator; anything outside the
// bounds, however large, negative or unreadable, becomes the work space used without a
// hard disk.
TEST_F(MoreConfigurationTest, ATypedWorkSpaceIsReadWithTheSeparatorAndKeptInBounds) {
  const struct {
    const char16_t* separator;
    const char16_t* typed;
    int16_t withoutDisk;  // ConfigItem336, 0: none
    int16_t stored;
    const char16_t* shown;
  } cases[] = {
      {u".", u"12.34", 0, 1234, u"12.34"}, {u",", u"4,5", 0, 450, u"4,50"},   {u".", u"99999", 0, 414, u"4.14"},
      {u".", u"-3", 0, 414, u"4.14"},      {u".", u"abc", 0, 414, u"4.14"},   {u".", u"1e300", 0, 414, u"4.14"},
      {u".", u"0.5", 500, 500, u"5.00"},   {u".", u"20.004", 0, 2000, u"20.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)).c_str());
    SetDecimalSeparator(c.separator);
    InDialog(
        [&](SheetDescriptor& sheet) {
          WorkSpaceRange(sheet);
          if (c.withoutDisk != 0) SetChoice(*Physical(sheet), attr::kConfigItem336, c.withoutDisk);
        },
        [&](OpenSheet& sheet, HWND dialog) {
          Enter(dialog, kWorkSpace, c.typed);
          EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), c.stored);
          EXPECT_EQ(plat::ui::Text(dialog, kWorkSpace), c.shown);
        });
  }
}

// The spin moves by the range's step and wraps from one end to the other.
TEST_F(MoreConfigurationTest, TheWorkSpaceSpinWrapsAtItsEnds) {
  SetDecimalSeparator(u".");
  InDialog(WorkSpaceRange, [](OpenSheet& sheet, HWND dialog) {
    EXPECT_EQ(plat::ui::Text(dialog, kWorkSpace), u"4.14");
    ASSERT_TRUE(plat::ui::Spin(dialog, kWorkSpaceSpin, 1));
    EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), 439);
    Enter(dialog, kWorkSpace, u"1");
    ASSERT_TRUE(plat::ui::Spin(dialog, kWorkSpaceSpin, -1));
    EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), kWorkSpaceMaximum);
    EXPECT_EQ(plat::ui::Text(dialog, kWorkSpace), u"20.00");
    ASSERT_TRUE(plat::ui::Spin(dialog, kWorkSpaceSpin, 1));
    EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), kWorkSpaceMinimum);
  });
}

// A spin of many steps stops at the end of the work space's range in the direction asked,
// however many steps (a decimal separator of either kind), rather than wherever the page's
// turns from end to end leave it; one click at an end still turns it round.
TEST_F(MoreConfigurationTest, AWorkSpaceSpinOfManyStepsStopsAtTheEndItComesTo) {
  for (const std::u16string separator : {u".", u","}) {
    SetDecimalSeparator(separator);
    InDialog(WorkSpaceRange, [&](OpenSheet& sheet, HWND dialog) {
      const struct {
        int steps;
        int16_t stored;
      } spins[] = {{1000000, kWorkSpaceMaximum}, {INT_MAX, kWorkSpaceMaximum}, {-1000000, kWorkSpaceMinimum},
                   {INT_MIN, kWorkSpaceMinimum}, {-3, 1950}, {1, 1975}, {-2, 1925}, {80, kWorkSpaceMaximum}};
      for (const auto& spin : spins) {
        ASSERT_TRUE(plat::ui::Spin(dialog, kWorkSpaceSpin, spin.steps));
        EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), spin.stored) << spin.steps << " " << &spin - spins;
      }
      EXPECT_EQ(plat::ui::Text(dialog, kWorkSpace), u"20" + separator + u"00");
    });
  }
}

// Total memory takes the listed sizes 64 and 128 only.
TEST_F(MoreConfigurationTest, TotalMemoryTakesOnlyTheListedSizes) {
  const struct {
    const char16_t* typed;
    int16_t stored;
  } cases[] = {{u"96", 64}, {u"200", 128}, {u"-5", 64}, {u"128", 128}, {u"", 64}, {u"9999999", 128}};
  InDialog({}, [&](OpenSheet& sheet, HWND dialog) {
    EXPECT_EQ(plat::ui::Text(dialog, kMemory), u"128");
    for (const auto& c : cases) {
      Enter(dialog, kMemory, c.typed);
      EXPECT_EQ(sheet.Value(attr::kMemory), c.stored) << &c - cases;
    }
    Enter(dialog, kMemory, u"64");
    for (const auto& [steps, stored] : {std::pair{1, 128}, {1, 128}, {-1, 64}, {-1, 64}}) {
      ASSERT_TRUE(plat::ui::Spin(dialog, kMemorySpin, steps));
      EXPECT_EQ(sheet.Value(attr::kMemory), stored);
      EXPECT_EQ(plat::ui::Text(dialog, kMemory), std::u16string(stored == 64 ? u"64" : u"128"));
    }
  });
}

// The hard disk sets the work space (the printer's own figures when it has both) and,
// where the mopier follows the disk, the mopier, collation and ignoring the application's
// collation.
TEST_F(MoreConfigurationTest, TheHardDiskSetsTheWorkSpaceAndTheMopierThatFollowsIt) {
  const struct {
    int16_t withoutDisk;  // 0: the printer has no figures of its own
    int16_t withDisk;
    bool mopierFollows;
  } cases[] = {{0, 0, true}, {300, 900, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withDisk);
    InDialog(
        [&](SheetDescriptor& sheet) {
          WorkSpaceRange(sheet);
          if (c.withDisk != 0) {
            SetChoice(*Physical(sheet), attr::kConfigItem336, c.withoutDisk);
            SetChoice(*Physical(sheet), attr::kConfigItem337, c.withDisk);
          }
          SetChoice(*Physical(sheet), attr::kConfigItem855, c.mopierFollows ? 1 : 0);
        },
        [&](OpenSheet& sheet, HWND dialog) {
          const int16_t followed = c.mopierFollows ? 1 : 0;
          ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, true));
          EXPECT_EQ(sheet.Value(attr::kPrinterHardDisk), 1);
          EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), c.withDisk != 0 ? c.withDisk : 1157);
          EXPECT_EQ(plat::ui::Text(dialog, kWorkSpace), c.withDisk != 0 ? u"9.00" : u"11.57");
          EXPECT_EQ(sheet.Value(attr::kCollationUnit), followed);
          EXPECT_EQ(sheet.Value(attr::kIgnoreCollationChoice), followed);
          EXPECT_EQ(plat::ui::Enabled(dialog, kIgnoreCollation), c.mopierFollows);
          ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, false));
          EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), c.withDisk != 0 ? c.withoutDisk : 414);
          EXPECT_EQ(sheet.Value(attr::kCollationUnit), 0);
          EXPECT_EQ(sheet.Value(attr::kIgnoreCollationChoice), 0);
          if (c.mopierFollows) {
            EXPECT_EQ(sheet.Value(attr::kCollate), 0);
          }
        });
  }
}

// Job storage is hidden where the printer does not offer it; elsewhere it needs the hard
// disk and 64 MB, and ticking the disk turns it on.
TEST_F(MoreConfigurationTest, JobStorageNeedsTheOfferTheDiskAndTheMemory) {
  InDialog({}, [](OpenSheet&, HWND dialog) { EXPECT_FALSE(plat::ui::Visible(dialog, kJobStorage)); });
  // Too little memory for job storage the printer does not offer: the tip that would
  // explain the box goes with it.
  InDialog([](SheetDescriptor& sheet) { SetChoice(*Physical(sheet), attr::kMemory, 32); },
           [](OpenSheet&, HWND dialog) {
             ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, true));
             EXPECT_FALSE(plat::ui::Visible(dialog, kJobStorage));
             EXPECT_FALSE(plat::ui::Visible(dialog, kJobStorageTip));
           });

  const auto offered = [](int16_t memory) {
    return [memory](SheetDescriptor& sheet) {
      SetChoice(*DriverDefaults(sheet), attr::kJobRetentionAvailable, 1);
      SetChoice(*Physical(sheet), attr::kMemory, memory);
    };
  };
  InDialog(offered(32), [](OpenSheet& sheet, HWND dialog) {
    ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, true));
    EXPECT_TRUE(plat::ui::Visible(dialog, kJobStorage));
    EXPECT_FALSE(plat::ui::Enabled(dialog, kJobStorage)) << "32 MB";
    EXPECT_TRUE(plat::ui::Visible(dialog, kJobStorageTip)) << "32 MB";
    EXPECT_EQ(plat::ui::Checked(dialog, kJobStorage), BST_UNCHECKED);
    EXPECT_EQ(sheet.Value(attr::kJobRetention), 1) << "stored, though the box cannot show it";
  });
  InDialog(offered(64), [](OpenSheet& sheet, HWND dialog) {
    EXPECT_FALSE(plat::ui::Enabled(dialog, kJobStorage)) << "no disk";
    ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, true));
    EXPECT_TRUE(plat::ui::Enabled(dialog, kJobStorage));
    EXPECT_EQ(plat::ui::Checked(dialog, kJobStorage), BST_CHECKED);
    EXPECT_EQ(sheet.Value(attr::kJobRetention), 1);
    ASSERT_TRUE(plat::ui::Check(dialog, kJobStorage, false));
    EXPECT_EQ(sheet.Value(attr::kJobRetention), 0);
    ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, false));
    EXPECT_EQ(sheet.Value(attr::kJobRetention), 0);
    EXPECT_FALSE(plat::ui::Enabled(dialog, kJobStorage));
  });
}

// Without the mopier the collation box is disabled and its choice written off.
TEST_F(MoreConfigurationTest, IgnoringCollationNeedsTheMopier) {
  InDialog(
      [](SheetDescriptor& sheet) {
        SetChoice(*Physical(sheet), attr::kCollationUnit, 0);
        SetChoice(*Physical(sheet), attr::kIgnoreCollationChoice, 1);
      },
      [](OpenSheet& sheet, HWND dialog) {
        EXPECT_FALSE(plat::ui::Enabled(dialog, kIgnoreCollation));
        EXPECT_EQ(plat::ui::Checked(dialog, kIgnoreCollation), BST_UNCHECKED);
        EXPECT_EQ(sheet.Value(attr::kIgnoreCollationChoice), 0);
      });
  InDialog(
      [](SheetDescriptor& sheet) {
        for (int32_t id : {attr::kCollationUnit, attr::kPrinterHardDisk}) SetChoice(*Physical(sheet), id, 1);
      },
           [](OpenSheet& sheet, HWND dialog) {
             ASSERT_TRUE(plat::ui::Check(dialog, kIgnoreCollation, true));
             EXPECT_EQ(sheet.Value(attr::kIgnoreCollationChoice), 1);
           });
}

// The device switches store their boxes; the letterhead mode's tip explains it.
TEST_F(MoreConfigurationTest, TheDeviceSwitchesStoreTheirBoxes) {
  InDialog({}, [&](OpenSheet& sheet, HWND dialog) {
    for (const auto& [box, id] : {std::pair{kLargePaper, attr::kScaleFromLargePaper},
                                  {kAltLetterhead, attr::kAlternativeLetterheadMode},
                                  {kSourceListTypes, attr::kIncludeTypesInSourceList}}) {
      ASSERT_TRUE(plat::ui::Check(dialog, box, true));
      EXPECT_EQ(sheet.Value(id), 1) << box;
      ASSERT_TRUE(plat::ui::Check(dialog, box, false));
      EXPECT_EQ(sheet.Value(id), 0) << box;
    }
    EXPECT_EQ(sheet.State(0x400000fa), 5310);
  });
}

// Cancel takes back everything changed in the dialog; OK keeps it.
TEST_F(MoreConfigurationTest, CancelTakesBackEveryChange) {
  for (const int close : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(close);
    InDialog(
        {},
        [](OpenSheet&, HWND dialog) {
          ASSERT_TRUE(plat::ui::Check(dialog, kHardDiskBox, true));
          Enter(dialog, kMemory, u"64");
          ASSERT_TRUE(plat::ui::Check(dialog, kSourceListTypes, true));
        },
        close,
        [&](OpenSheet& sheet) {
          const bool kept = close == IDOK;
          EXPECT_EQ(sheet.Value(attr::kPrinterHardDisk), kept ? 1 : 0);
          EXPECT_EQ(sheet.Value(attr::kMemory), kept ? 64 : 128);
          EXPECT_EQ(sheet.Value(attr::kIncludeTypesInSourceList), kept ? 1 : 0);
          EXPECT_EQ(sheet.Value(attr::kDriverWorkSpace), kept ? 1157 : 414) << "the model's own 4.14 MB";
        });
  }
}

}  // namespace
}  // namespace winnt40test
