/*
 * Decides which pages a property sheet gets, builds them into the caller's page entries and takes
 * them down again. Initialize without a page array only counts; with one it checks the entries,
 * loads the resources, creates the context and its helpers, then builds each page and adds the
 * rules. Pages hold a pointer to the context, so it is created before them and Destroy deletes it
 * after them. The record passed in carries the state between calls: the entries, their page
 * records and the context.
 */
#include "ui/controls/GModulePages.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "model/attributes/AttributeIds.h"
#include "pipeline/GPeripheral.h"
#include "settings/extensions/GUIData.h"
#include "ui/about/GAboutButtonWrapper.h"
#include "ui/about/GAboutWrapper.h"
#include "ui/context/GAttributeView.h"
#include "ui/controls/GConfigurationCopy.h"
#include "ui/controls/GDeviceConfigUpdater.h"
#include "ui/controls/basics/GBasicsPage.h"
#include "ui/controls/color/ColorControls.h"
#include "ui/controls/configure/GConfigurePage.h"
#include "ui/controls/custompaper/GCustomPaperSizes.h"
#include "ui/controls/effects/GEffectsPage.h"
#include "ui/controls/finishing/GFinishingPage.h"
#include "ui/controls/forms/GFormsPage.h"
#include "ui/controls/jobstorage/JobStorageControls.h"
#include "ui/controls/paper/GPaperPage.h"
#include "ui/controls/preview/GPreviewWrapper.h"
#include "ui/controls/quicksets/GQuickSetWrapper.h"
#include "ui/controls/quicksets/GQuicksetPoolStorage.h"
#include "ui/controls/watermarks/WatermarkControls.h"
#include "ui/controls/rules/GRuleBuilder.h"
#include "ui/controls/tips/GPageTips.h"
#include "ui/dialogs/GPropertyPage.h"
#include "ui/host/GPageHostContext.h"
#include "ui/host/GPageTitles.h"
#include "ui/host/GUIPageData.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// When a page is part of the sheet.
enum class Shown { kDocument, kJobStorage, kColour, kDevice };

// Adds a page's own control groups, in their order, before the groups every page shares.
using PageGroups = void (*)(GPropertyPage& page, GUIContext& context, const GUIData& data);

// One row of the page table. The shown value decides more than whether the page appears: BuildPage
// also picks the shared groups by it.
struct PageSpec {
  int dialogId;
  UINT titleId;  // 0: the template's caption names the page
  uint16_t helpId;
  Shown shown;
  bool aboutButton;
  PageGroups groups = nullptr;
};

// The Effects page's own groups, then its watermark groups.
void AddEffectsGroups(GPropertyPage& page, GUIContext& context, const GUIData& data) {
  GEffectsPage::AddGroups(page, context, data);
  WatermarkControls::AddToEffects(page, context);
}

// Uses the driver without a test, because FillPages turns back before building when there is none.
void AddColorGroups(GPropertyPage& page, GUIContext& context, const GUIData& data) {
  ColorControls::AddTo(page, context, data.driver->GetPageDescriptionDevice());
}

void AddJobStorageGroups(GPropertyPage& page, GUIContext& context, const GUIData&) {
  JobStorageControls::AddTo(page, context);
}

// The pages in sheet order.
constexpr PageSpec kPages[] = {
    {3000, 1051, 300, Shown::kDocument, false, &GFinishingPage::AddGroups},  // Finishing
    {6000, 1052, 500, Shown::kDocument, false, &AddEffectsGroups},           // Effects
    {2000, 1053, 200, Shown::kDocument, false, &GPaperPage::AddGroups},      // Paper
    {15000, 11041, 1000, Shown::kJobStorage, false, &AddJobStorageGroups},  // Job Storage
    {1000, 1055, 100, Shown::kDocument, true, &GBasicsPage::AddGroups},      // Basics
    {14000, 1056, 900, Shown::kColour, false, &AddColorGroups},  // Color
    {12000, 0, 700, Shown::kDevice, false, &GFormsPage::AddGroups},          // Forms
    {7000, 0, 600, Shown::kDevice, false, &GConfigurePage::AddGroups},      // Configure
};
// The one page of a single-page sheet: Finishing, which holds the duplex choices.
constexpr const PageSpec& kSinglePage = kPages[0];
// Must equal the dialog id of the Finishing row in the table, as BuildPage finds the page that
// brings the first rule by it.
constexpr int kFinishingPage = 3000;

// Job Storage and Color count as document pages too; only Forms and Configure do not.
bool IsDocumentPage(const PageSpec& page) { return page.shown != Shown::kDevice; }

// False unless the settings exist, the attribute can be read and its value is not 0.
bool HasJobStorage(const GUIData& data) {
  int retention = 0;
  return data.settings != nullptr &&
         GAttributeView(data.settings, nullptr, true).GetValue(attr::kJobRetention, &retention) != 0 && retention != 0;
}

bool IsColour(const GUIData& data) { return data.driver != nullptr && data.driver->IsColorDevice() == 1; }

// The document and device bits are tested separately, so a record with both gets both sets. With
// the document bit alone, a colour driver and job retention at 0, the sheet has five pages:
// Finishing, Effects, Paper, Basics and Color.
bool IsShown(const PageSpec& page, const GUIData& data) {
  const bool document = (data.pageKinds & GUIData::kDocumentPages) != 0;
  switch (page.shown) {
    case Shown::kDocument: return document;
    case Shown::kJobStorage: return document && HasJobStorage(data);
    case Shown::kColour: return document && IsColour(data);
    case Shown::kDevice: return (data.pageKinds & GUIData::kDevicePages) != 0;
  }
  return false;
}

// The pages of the sheet the record describes, in order: the count call and the fill
// call both take them from here, so they always agree.
std::vector<const PageSpec*> PagesOf(const GUIData& data) {
  // Wins over the other page kinds, whatever bits are set beside it.
  if ((data.pageKinds & GUIData::kSinglePage) != 0) return {&kSinglePage};
  std::vector<const PageSpec*> pages;
  for (const PageSpec& page : kPages) {
    // The pointers lead into the constant table, so they outlive the returned vector.
    if (IsShown(page, data)) pages.push_back(&page);
  }
  return pages;
}

// The size field stands for the layout of the record; one of another size is refused before its
// other fields are read.
bool IsValid(const GUIData* data) { return data != nullptr && data->size == kGUIDataSize; }

// The page record travels in lParam. Null or a record of another size gives null, which makes
// FillPages refuse and Destroy skip the entry.
GUIPageData* PageDataOf(const PROPSHEETPAGEW& entry) {
  auto* record = reinterpret_cast<GUIPageData*>(entry.lParam);
  return record != nullptr && record->size == kGUIPageDataSize ? record : nullptr;
}

// Makes a new feature on each call, since each wrapper takes ownership of the one it is given.
std::unique_ptr<GAboutFeature> About(GUIContext& context, const GUIData& data) {
  return std::make_unique<GAboutFeature>(&context, data.driver);
}

void SetTitle(PROPSHEETPAGEW& entry, UINT titleId) {
  OLWString title;
  // With no title id or no text the entry keeps what it had; the old title is released only after
  // the new one has loaded.
  if (titleId == 0 || LoadResString(titleId, title) == 0) return;
  (void)GPageTitles::Free(entry.pszTitle);
  entry.pszTitle = GPageTitles::Allocate(title);
  // Without this flag Windows ignores pszTitle and shows the caption of the dialog template.
  entry.dwFlags |= PSP_USETITLE;
}

// The page object belongs to the entry's page record, which UI_DESTROY empties. The
// Finishing page brings the first rule, which lays out its controls.
void BuildPage(const PageSpec& spec, PROPSHEETPAGEW& entry, GUIContext& context, const GUIData& data) {
  auto* page = new GPropertyPage(entry, GetResourceModule(), spec.dialogId, &context, 1, spec.helpId);
  SetTitle(entry, spec.titleId);
  if (spec.groups != nullptr) spec.groups(*page, context, data);
  if (IsDocumentPage(spec)) page->AddWrapper(std::make_unique<GQuickSetWrapper>(std::make_unique<GQuickSetFeature>(&context)));
  GPageTips::AddFeatureTips(*page, context);
  page->AddWrapper(std::make_unique<GAboutWrapper>(About(context, data)));
  // Job Storage gets the quick sets like other document pages, but no preview.
  if (IsDocumentPage(spec) && spec.shown != Shown::kJobStorage) {
    page->AddWrapper(std::make_unique<GPreviewWrapper>(std::make_unique<GPreviewFeature>(&context)));
  }
  if (spec.aboutButton) page->AddWrapper(std::make_unique<GAboutButtonWrapper>(About(context, data)));
  if (IsDocumentPage(spec)) GPageTips::AddQuicksetTips(*page, context);
  // Comes after the last group and tip has been added to the page.
  page->BuildHelpTable();
  if (spec.dialogId == kFinishingPage) GRuleBuilder::AddPagesPerSheetRule(context, *page);
}

// The argument packs two numbers: the low 16 bits are the first entry to fill, the high 16 bits
// the size of the array, cut down to the record's page count. With 0x00080002 and at least 8
// entries, filling starts at 2: six pages end at 8 and fit, seven would need 9 and give 0.
uint16_t FillPages(GUIData& data, const std::vector<const PageSpec*>& pages, uint32_t argument) {
  const uint32_t first = argument & 0xFFFF;
  const uint32_t size = std::min<uint32_t>(argument >> 16, data.pageCount);
  if (first + pages.size() > size) return 0;
  // All entries are checked before anything is built, so a refusal leaves no sheet half filled.
  for (size_t k = 0; k < pages.size(); ++k) {
    if (PageDataOf(data.pages[first + k]) == nullptr) return 0;  // no record to own the page
  }
  if (data.driver == nullptr) return 0;
  if (GetModuleInstance() == nullptr) SetModuleInstance(OwnModuleHandle());
  if (LoadResourceModule(data.driver->GetResourceModulePath()) == 0) {
    (void)FreeResourceModule();
    return 0;
  }
  // A context from an earlier call goes first, with its pages; the assignment below would
  // otherwise lose the only pointer to it.
  if (data.context != nullptr) (void)GModulePages::Destroy(&data);
  auto* context = new GPageHostContext(data);
  // Destroy casts the field back to this same base type, so the two casts must change together.
  data.context = static_cast<GUIContext*>(context);
  // The three helpers are installed before the first page is built, so its groups can already
  // reach them through the context.
  context->InstallConfigUpdater(std::make_unique<GDeviceConfigUpdater>(data, *context));
  context->InstallCustomSizes(std::make_unique<GCustomPaperSizes>(*context));
  context->InstallQuicksetStore(std::make_unique<GQuicksetPoolStorage>(*context));
  for (size_t k = 0; k < pages.size(); ++k) BuildPage(*pages[k], data.pages[first + k], *context, data);
  // Added after the pages so that the rule from the Finishing page keeps its place in front. A
  // sheet with no pages gets no rules.
  if (!pages.empty()) GRuleBuilder::AddRules(*context, data.driver->GetPageDescriptionDevice());
  return static_cast<uint16_t>(pages.size());
}

}  // namespace

// Does not check the record's size as the calls below do, so the caller must pass a valid one.
uint16_t GModulePages::CountPages(const GUIData& data) { return static_cast<uint16_t>(PagesOf(data).size()); }

uint16_t GModulePages::Initialize(GUIData* data, int32_t argument) {
  if (!IsValid(data)) return 0;
  const std::vector<const PageSpec*> pages = PagesOf(*data);
  // The count call: without a page array the argument is ignored and nothing is loaded or created.
  if (data->pages == nullptr) return static_cast<uint16_t>(pages.size());
  return FillPages(*data, pages, static_cast<uint32_t>(argument));
}

// The result is 0 in every case, so it tells the caller nothing about what was freed.
uint16_t GModulePages::Destroy(GUIData* data) {
  if (!IsValid(data)) return 0;
  // Fetched before the module is released at the end, because the handle marks the entries whose
  // pages were built here.
  HMODULE resources = GetResourceModule();
  for (uint16_t i = 0; data->pages != nullptr && i < data->pageCount; ++i) {
    PROPSHEETPAGEW& entry = data->pages[i];
    GUIPageData* record = PageDataOf(entry);
    if (resources == nullptr || entry.hInstance != resources || record == nullptr) continue;
    delete record->link.page;
    // Cleared so that a second call deletes null, which does nothing.
    record->link.page = nullptr;
  }
  // Without a context the resource module is left alone; it is released here only together with
  // one.
  if (data->context == nullptr) return 0;
  delete GPageHostContext::FromContext(static_cast<GUIContext*>(data->context));
  data->context = nullptr;
  (void)FreeResourceModule();
  return 0;
}

// A null model or null settings simply copies nothing. The result is 0 then too, so it cannot be
// used to tell whether values were copied.
uint16_t GModulePages::ConfigToSettings(GUIData* data) {
  if (!IsValid(data)) return 0;
  return GConfigurationCopy::Copy(GConfigurationCopy::FindDeviceConfiguration(data->model), data->settings);
}
