#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windows/PropertySheetPages.h"
#include "platform/windows/WindowTypes.h"

class GExtensionUIModule;
struct GUIData;
struct GUIPageData;
struct SheetDescriptor;

// The property-sheet host. It describes a sheet the driver core asked for to every
// extension UI module of the printer's list (this module's own among them) in a GUIData
// record, asks each how many pages it adds, allocates the page array, asks again to fill
// it, and hands the pages to the common property sheet (or shows a sheet of its own when
// the driver core gave no add-page function). Its page callback and hook stay attached
// to the pages: they apply the sheet and remember the page the user left last.
class GCPSOSUI {
 public:
  // The single-page modes of Run: the manual-duplex sheet.
  static constexpr uint16_t kManualDuplexMode = 30874;
  static constexpr uint16_t kSinglePageMode = 30875;
  // Sheet captions and remembered page titles are cut to this many characters.
  static constexpr int kMaxCaption = 80;

  // Clears the process-wide caption flag: the next sheet's caption gets its suffix.
  GCPSOSUI();
  ~GCPSOSUI();
  GCPSOSUI(const GCPSOSUI&) = delete;
  GCPSOSUI& operator=(const GCPSOSUI&) = delete;

  // Builds the sheet's GUIData (kept in the record), collects the pages and adds them to
  // the sheet. Non-zero on success; 0 for a record of another size or when no page came.
  [[nodiscard]] int16_t Run(SheetDescriptor& sheet, uint16_t mode);
  // Every extension's UI_DESTROY, the pages and the GUIData freed; 0.
  int16_t Close(SheetDescriptor& sheet);
  // Every extension's UI_CONFIGTOSETTINGS in list order; the last non-zero result.
  uint16_t ConfigToSettings(GUIData& data);

  // The two-pass page protocol; the number of pages filled.
  uint16_t CollectPages(GUIData& data);
  // One page in a one-entry array from the first extension of the list; 1.
  uint16_t CollectSinglePage(GUIData& data, uint16_t mode);
  // Adds the pages to the common property sheet; non-zero when one was added.
  int16_t AddPagesToSheet(SheetDescriptor& sheet, GUIData& data);
  // The sheet through CommonPropertySheetUIW: the low 16 bits of its result, 0 when it
  // failed.
  int16_t ShowStandaloneSheet(SheetDescriptor& sheet, GUIData& data);
  // Every extension's UI_DESTROY, then the titles this module allocated, the page records
  // and the array; the extension list is freed.
  void ReleasePages(GUIData& data);
  // The modules named by ExtensionUIModules in the settings that load; their number.
  int32_t LoadExtensionList(GUIData& data);
  void FreeExtensionList();
  int32_t ExtensionCount() const { return static_cast<int32_t>(extensions_.size()); }

  // The page callback: notes creation and release; at release the sheet record takes the
  // GUIData's settings.
  static UINT PropPageCallback(HWND window, UINT message, PROPSHEETPAGEW* page);
  // The hook every page of this module calls after its own handling: apply, the page
  // left last, the caption suffix. 0.
  static LRESULT DlgProcHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam, GUIData* data);

 private:
  void AllocatePages(GUIData& data, uint16_t count);

  std::vector<std::unique_ptr<GExtensionUIModule>> extensions_;
  // The page array handed to the extensions and the host's record of each page.
  std::vector<PROPSHEETPAGEW> pages_;
  std::vector<std::unique_ptr<GUIPageData>> pageData_;
};
