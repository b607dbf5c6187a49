/*
 * Builds the Paper tab by pairing each group's wrapper with a new feature and handing both to the
 * page. The tabs group comes first because its feature's constructor adds the page tab to the UI
 * state, which the groups after it read. The features keep the context's address, so the context
 * must outlive the page's wrappers.
 */
#include "ui/controls/paper/GPaperPage.h"

#include <memory>

#include "ui/controls/custompaper/CustomPaperDialog.h"
#include "ui/controls/mediatypes/GMediaTypeWrapper.h"
#include "ui/controls/paper/GBackCoverWrapper.h"
#include "ui/controls/paper/GCustomPaperButtonWrapper.h"
#include "ui/controls/paper/GDiffFirstPageWrapper.h"
#include "ui/controls/paper/GDiffFirstTabsWrapper.h"
#include "ui/controls/paper/GPaperSizeWrapper.h"
#include "ui/controls/paper/GPaperSourceWrapper.h"
#include "ui/controls/picture/GPrinterPictureWrapper.h"
#include "ui/controls/picture/GTrayPictureFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/dialogs/GPropertyPage.h"

namespace {

// Each table pairs a control id with a help id and ends with a pair of zeros.
constexpr GControlHelpEntry kTabsHelp[] = {{2010, 216}, {2011, 0}, {2012, 0}, {0, 0}};
constexpr GControlHelpEntry kFirstPageHelp[] = {{2022, 214}, {2023, 214}, {0, 0}};
constexpr GControlHelpEntry kBackCoverHelp[] = {{2056, 11110003}, {2057, 11110001}, {2058, 11110000},
                                                {2059, 0},        {2060, 0},        {0, 0}};
constexpr GControlHelpEntry kSizeHelp[] = {{2015, 202}, {2014, 215}, {2013, 0}, {0, 0}};
constexpr GControlHelpEntry kCustomHelp[] = {{2016, 206}, {0, 0}};
constexpr GControlHelpEntry kSourceHelp[] = {{2020, 205}, {2019, 0}, {0, 0}};
constexpr GControlHelpEntry kPictureHelp[] = {{2021, 606}, {0, 0}};

}  // namespace

void GPaperPage::AddGroups(GPropertyPage& page, GUIContext& context, const GUIData&) {
  page.AddWrapper(std::make_unique<GDiffFirstTabsWrapper>(std::make_unique<GDiffFirstTabsFeature>(&context), kTabsHelp));
  page.AddWrapper(
      std::make_unique<GDiffFirstPageWrapper>(std::make_unique<GDiffFirstPageFeature>(&context), kFirstPageHelp));
  page.AddWrapper(std::make_unique<GBackCoverWrapper>(std::make_unique<GBackCoverFeature>(&context), kBackCoverHelp));
  // The size list and the Custom... button each get their own GCustomPaperFeature, so the two
  // share settings through the context and not through one object.
  page.AddWrapper(std::make_unique<GPaperSizeWrapper>(std::make_unique<GPaperSizeFeature>(&context),
                                                      std::make_unique<GCustomPaperFeature>(&context), kSizeHelp));
  // The button's wrapper takes ownership of the dialog, which is made once here and run again on
  // each click.
  std::unique_ptr<GModalDialog> customDialog = custompaper::MakeCustomPaperDialog(context);
  page.AddWrapper(std::make_unique<GCustomPaperButtonWrapper>(std::make_unique<GCustomPaperFeature>(&context),
                                                              std::move(customDialog), kCustomHelp));
  page.AddWrapper(std::make_unique<GMediaTypeWrapper>(std::make_unique<GMediaTypeFeature>(&context)));
  page.AddWrapper(
      std::make_unique<GPaperSourceWrapper>(std::make_unique<GPaperSourceFeature>(&context), kSourceHelp));
  page.AddWrapper(
      std::make_unique<GPrinterPictureWrapper>(std::make_unique<GTrayPictureFeature>(&context), kPictureHelp, true));
}
