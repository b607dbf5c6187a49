/*
 * Hosts the driver's property sheet with pages supplied by extension modules. Run builds a GUIData
 * for the sheet, lets the extensions fill an array of page entries, and then hands these to the
 * caller's addPage function or shows a sheet of its own. While the sheet is up, PropPageCallback
 * and DlgProcHook find their way back through the GUIPageData behind each entry's lParam. The
 * GUIData stays attached to the sheet descriptor until Close, or the next Run on that descriptor,
 * releases it.
 */
#include "ui/host/GCPSOSUI.h"

#include <algorithm>
#include <array>

#include "driver/GDriver.h"
#include "driver/SheetDescriptor.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ResourceStrings.h"
#include "platform/windows/User32.h"
#include "settings/extensions/GExtensionUIModule.h"
#include "settings/extensions/GUIData.h"
#include "ui/host/GPageTitles.h"
#include "ui/host/GUIPageData.h"

namespace {

// The resource module's product line, added to the sheet's caption.
constexpr UINT kCaptionSuffixString = 13620;

// Cleared by every new host: the first page of its sheet adds the caption suffix.
bool titleDone = false;

// The caller owns the copy, allocated with new[]; Close releases the three names with delete[].
char16_t* CopyText(const OLWString& text) {
  auto* copy = new char16_t[text.Length() + 1];
  std::copy(text.Data(), text.Data() + text.Length(), copy);
  copy[text.Length()] = u'\0';
  return copy;
}

// pszTitle can hold a resource id instead of a pointer; reading that as text would access an
// invalid address.
bool HasTitle(const PROPSHEETPAGEW& page) { return page.pszTitle != nullptr && !IS_INTRESOURCE(page.pszTitle); }

// An entry no extension filled has neither a template nor a dialog procedure.
bool IsFilled(const PROPSHEETPAGEW& page) { return page.pszTemplate != nullptr || page.pfnDlgProc != nullptr; }

SheetDescriptor* SheetOf(const GUIData& data) { return static_cast<SheetDescriptor*>(data.sheet); }

// The host's record of a page, when the entry carries one.
GUIPageData* PageDataOf(const PROPSHEETPAGEW* page) {
  if (page == nullptr || page->lParam == 0) return nullptr;
  auto* record = reinterpret_cast<GUIPageData*>(page->lParam);
  // The size field serves as a stamp: AllocatePages writes this value, and a record with another
  // one is not treated as the host's.
  return record->size == kGUIPageDataSize ? record : nullptr;
}

GStringAttribute* LastPageTitleOf(MPersistentObject* settings) {
  MPersistentObject* options = settings != nullptr ? settings->FindById(attr::kDocumentOptions) : nullptr;
  return options != nullptr ? dynamic_cast<GStringAttribute*>(options->FindById(attr::kLastPageTitle)) : nullptr;
}

void RememberPageTitle(const PROPSHEETPAGEW& page, GUIData& data) {
  GStringAttribute* last = LastPageTitleOf(data.settings);
  if (last == nullptr || !HasTitle(page)) return;
  OLWString title(page.pszTitle);
  // A longer title is cut to kMaxCaption characters before it is stored.
  if (title.Length() > GCPSOSUI::kMaxCaption) title = OLWString(page.pszTitle, GCPSOSUI::kMaxCaption);
  OLCString narrow;
  // A conversion result of 0 counts as failure unless the title is empty, so a failed conversion
  // leaves the previous title in place.
  if (WideToNarrow(title, narrow) != 0 || title.IsEmpty()) last->SetValue(narrow);
}

void AddCaptionSuffix(HWND page, GUIData& data) {
  if (titleDone) return;
  // Set before the steps that can fail, so a missing module or string is not tried again for every
  // further page.
  titleDone = true;
  if (data.driver == nullptr) return;
  HMODULE resources = LoadLibraryW(data.driver->GetResourceModulePath().Data());
  if (resources == nullptr) return;
  std::array<char16_t, GCPSOSUI::kMaxCaption + 1> suffix{};
  if (LoadStringW(resources, kCaptionSuffixString, suffix.data(), static_cast<int>(suffix.size())) > 0) {
    // The caption belongs to the sheet's frame, the parent of the page window. A caption "A" and a
    // suffix "B" give "A - B".
    HWND frame = GetParent(page);
    std::array<char16_t, GCPSOSUI::kMaxCaption + 1> caption{};
    (void)GetWindowTextW(frame, caption.data(), static_cast<int>(caption.size()));
    const OLWString text = OLWString(caption.data()) + OLWString(u" - ") + OLWString(suffix.data());
    (void)SetWindowTextW(frame, text.Data());
  }
  (void)FreeLibrary(resources);
}

void ApplyPage(GUIPageData* record, GUIData& data) {
  SheetDescriptor* sheet = SheetOf(data);
  if (sheet == nullptr) return;
  sheet->applied = 1;
  // A standalone sheet has no addPage function; there the applied flag alone records the apply.
  if (sheet->addPage != nullptr && record != nullptr) {
    (void)sheet->addPage(sheet->sheetHandle, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(record->handle), CPSUI_OK);
  }
}

}  // namespace

GCPSOSUI::GCPSOSUI() { titleDone = false; }

GCPSOSUI::~GCPSOSUI() = default;

int16_t GCPSOSUI::Run(SheetDescriptor& sheet, uint16_t mode) {
  if (sheet.size != kSheetDescriptorSize || sheet.driver == nullptr) return 0;
  // A descriptor still carrying data from an earlier run is closed first, otherwise that data
  // would be lost when uiData is replaced.
  if (sheet.uiData != nullptr) (void)Close(sheet);
  auto* data = new GUIData{};
  data->size = kGUIDataSize;
  data->driver = sheet.driver;
  data->settings = sheet.settings;
  data->model = sheet.model;
  data->instance = sheet.module;
  data->pageKinds = sheet.sheetKind;
  data->accessFlags = sheet.pageGroups;
  data->hook = &DlgProcHook;
  data->sheet = &sheet;
  data->driverName = CopyText(sheet.driver->GetDriverName());
  data->printerName = CopyText(sheet.driver->GetPrinterName());
  data->portName = CopyText(sheet.driver->GetPortName());
  // Attached before the pages are collected, so Close can release everything even when no page is
  // found and 0 is returned.
  sheet.uiData = data;
  const bool single = mode == kManualDuplexMode || mode == kSinglePageMode;
  const uint16_t pages = single ? CollectSinglePage(*data, mode) : CollectPages(*data);
  if (pages < 1) return 0;
  return sheet.addPage != nullptr ? AddPagesToSheet(sheet, *data) : ShowStandaloneSheet(sheet, *data);
}

int16_t GCPSOSUI::Close(SheetDescriptor& sheet) {
  GUIData* data = sheet.uiData;
  if (data == nullptr) return 0;
  // The extensions are handed the GUIData when they are destroyed, so this comes before anything
  // in it is deleted.
  ReleasePages(*data);
  delete[] data->driverName;
  delete[] data->printerName;
  delete[] data->portName;
  delete data;
  sheet.uiData = nullptr;
  return 0;
}

uint16_t GCPSOSUI::ConfigToSettings(GUIData& data) {
  if (extensions_.empty()) (void)LoadExtensionList(data);
  uint16_t result = 0;
  for (auto& extension : extensions_) {
    const uint16_t answer = extension->ConfigToSettings(&data);
    // Every extension is asked, and the last answer other than 0 is the result.
    if (answer != 0) result = answer;
  }
  return result;
}

uint16_t GCPSOSUI::CollectPages(GUIData& data) {
  if (extensions_.empty()) (void)LoadExtensionList(data);
  uint16_t total = 0;
  // First of two passes: with argument 0 the extensions announce how many pages they have, and the
  // array is then allocated for the sum.
  for (auto& extension : extensions_) total = static_cast<uint16_t>(total + extension->Initialize(&data, 0));
  if (total < 1) return 0;
  AllocatePages(data, total);
  uint16_t filled = 0;
  for (auto& extension : extensions_) {
    // The high word carries the total and the low word the index of the next free entry: with 5
    // pages, 2 of them filled, the argument is 0x00050002.
    const auto argument = static_cast<int32_t>((static_cast<uint32_t>(total) << 16) | filled);
    const uint16_t added = extension->Initialize(&data, argument);
    if (added == 0) continue;
    // An extension that filled more than it announced or than fits wrote pages nobody
    // counted: it is taken down and its pages are not shown.
    if (filled + added > total) {
      (void)extension->Destroy(&data);
    } else {
      filled = static_cast<uint16_t>(filled + added);
    }
  }
  return filled;
}

// Asks just the first extension. The result is 1 even if the entry stays empty; AddPagesToSheet
// then skips it.
uint16_t GCPSOSUI::CollectSinglePage(GUIData& data, uint16_t) {
  if (extensions_.empty()) (void)LoadExtensionList(data);
  AllocatePages(data, 1);
  // The one page is asked for by its kind, in an array of one entry starting at 0.
  data.pageKinds = GUIData::kSinglePage;
  if (!extensions_.empty()) (void)extensions_.front()->Initialize(&data, static_cast<int32_t>(1u << 16));
  return 1;
}

void GCPSOSUI::AllocatePages(GUIData& data, uint16_t count) {
  // The array gets its full size at once, because data.pages and the extensions work with pointers
  // into it that a later growth would invalidate.
  pages_.assign(count, PROPSHEETPAGEW{});
  pageData_.clear();
  for (PROPSHEETPAGEW& page : pages_) {
    page.dwSize = PROPSHEETPAGEW_V1_SIZE;
    // Each record is allocated on its own, so the address put in lParam stays valid as the vector
    // grows. lParam is set before the extensions run, as a GPropertyPage stores itself through it
    // when constructed.
    pageData_.push_back(std::make_unique<GUIPageData>(GUIPageData{{}, kGUIPageDataSize, nullptr, nullptr, &data, 0, 0}));
    page.lParam = reinterpret_cast<LPARAM>(pageData_.back().get());
  }
  data.pages = pages_.data();
  data.pageCount = count;
}

int16_t GCPSOSUI::AddPagesToSheet(SheetDescriptor& sheet, GUIData& data) {
  OLWString last;
  if (const GStringAttribute* title = LastPageTitleOf(sheet.settings); title != nullptr) {
    (void)NarrowToWide(title->Value(), last);
  }
  int16_t added = 0;
  for (uint16_t i = 0; i < data.pageCount; ++i) {
    PROPSHEETPAGEW& page = data.pages[i];
    // Entries an extension left empty would be pages without a dialog.
    if (!IsFilled(page)) continue;
    // The callback flag is added to those the extension chose; without it the sheet would not call
    // PropPageCallback.
    page.dwFlags |= PSP_USECALLBACK;
    page.pfnCallback = &PropPageCallback;
    const LONG_PTR handle = sheet.addPage(sheet.sheetHandle, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0);
    if (GUIPageData* record = PageDataOf(&page); record != nullptr) {
      record->handle = reinterpret_cast<HPROPSHEETPAGE>(handle);
    }
    if (handle == 0) continue;
    ++added;
    // The page whose title matches the remembered one becomes the start page.
    if (!last.IsEmpty() && HasTitle(page) && OLWString(page.pszTitle) == last) {
      (void)sheet.addPage(sheet.sheetHandle, CPSFUNC_SET_HSTARTPAGE, handle, 0);
    }
  }
  // The count is returned negated, so three added pages give -3; 0 means that none was added.
  return static_cast<int16_t>(-added);
}

int16_t GCPSOSUI::ShowStandaloneSheet(SheetDescriptor& sheet, GUIData&) {
  DWORD result = 0;
  // Zero or a negative value means the sheet failed, and the result is then 0; otherwise the low
  // 16 bits of the sheet's result are passed on.
  if (CommonPropertySheetUIW(sheet.owner, sheet.callback, sheet.callbackData, &result) <= 0) return 0;
  return static_cast<int16_t>(result & 0xFFFF);
}

void GCPSOSUI::ReleasePages(GUIData& data) {
  // The order matters: extensions are destroyed while their entries still exist, titles are freed
  // before the entries holding them are cleared, and the modules go last because Destroy is called
  // through them.
  for (auto& extension : extensions_) (void)extension->Destroy(&data);
  for (PROPSHEETPAGEW& page : pages_) (void)GPageTitles::Free(page.pszTitle);
  pages_.clear();
  pageData_.clear();
  data.pages = nullptr;
  data.pageCount = 0;
  FreeExtensionList();
}

// Keeps the order of the settings list, which becomes the order of the pages. Children that are
// not strings, names that cannot be converted and modules that do not load are passed over;
// without settings the list stays empty.
int32_t GCPSOSUI::LoadExtensionList(GUIData& data) {
  FreeExtensionList();
  MPersistentObject* list = data.settings != nullptr ? data.settings->FindById(attr::kExtensionUIModules) : nullptr;
  std::unique_ptr<MCountedPtrIterator> children(list != nullptr ? list->NewIterator() : nullptr);
  while (children != nullptr && children->Advance()) {
    const auto* name = dynamic_cast<const GStringAttribute*>(children->Current());
    OLWString wide;
    if (name == nullptr || NarrowToWide(name->Value(), wide) == 0) continue;
    auto module = std::make_unique<GExtensionUIModule>(wide);
    if (module->IsLoaded()) extensions_.push_back(std::move(module));
  }
  return ExtensionCount();
}

void GCPSOSUI::FreeExtensionList() { extensions_.clear(); }

UINT GCPSOSUI::PropPageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  GUIPageData* record = PageDataOf(page);
  if (record == nullptr || record->data == nullptr) return 0;
  switch (message) {
    case PSPCB_RELEASE: {
      SheetDescriptor* sheet = SheetOf(*record->data);
      // Hands the settings object now in use back to the descriptor if it was replaced while the
      // sheet was open.
      if (sheet != nullptr && sheet->settings != record->data->settings) sheet->settings = record->data->settings;
      record->released = 1;
      return 0;
    }
    // The sheet creates the page when the answer is 1; an answer of 0 would prevent it.
    case PSPCB_CREATE: record->created = 1; return 1;
    default: return 0;
  }
}

LRESULT GCPSOSUI::DlgProcHook(HWND page, UINT message, WPARAM, LPARAM lParam, GUIData* data) {
  if (data == nullptr) return 0;
  // PropertyPageProc fills this slot before it dispatches WM_INITDIALOG, so the entry is already
  // there for the first message.
  const auto* entry = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWL_USER));
  GUIPageData* record = PageDataOf(entry);
  if (message == WM_INITDIALOG) {
    AddCaptionSuffix(page, *data);
    if (record != nullptr) record->window = page;
  } else if (message == WM_NOTIFY && lParam != 0) {
    const auto code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == PSN_APPLY) ApplyPage(record, *data);
    // This notification comes on a switch to another page and also on OK, so the page open at the
    // end is the one remembered for the next sheet.
    if (code == PSN_KILLACTIVE && entry != nullptr) RememberPageTitle(*entry, *data);
  }
  return 0;
}
