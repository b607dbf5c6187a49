/*
 * Show passes this object to the common property sheet as its LPARAM, and the static callback
 * finds it again in lParamInit. The init call builds descriptor and host through AddPage; the
 * destroy call and the end of Show both release them, so Close has to bear repeated calls.
 */
#include "winnt40/GManualDuplexSheet.h"

#include "driver/GOSFactory.h"
#include "ui/host/GCPSOSUI.h"

// The descriptor starts null but already carries its deleter, so each later reset frees it through
// FreeSheetDescriptor.
GManualDuplexSheet::GManualDuplexSheet(GNTPropertySheets& sheets)
    : sheets_(sheets), descriptor_(nullptr, &GNTPropertySheets::FreeSheetDescriptor) {}

GManualDuplexSheet::~GManualDuplexSheet() { Close(); }

bool GManualDuplexSheet::Show(const OLWString& printerName) {
  // Only the address is kept: the caller's string must live until the sheet returns, because the
  // header request reads it.
  title_ = &printerName;
  DWORD result = 0;
  const LONG shown = CommonPropertySheetUIW(nullptr, &SheetFunction, reinterpret_cast<LPARAM>(this), &result);
  Close();
  return shown != ERR_CPSUI_GETLASTERROR;
}

LONG GManualDuplexSheet::SheetFunction(PROPSHEETUI_INFO* info, LPARAM parameter) {
  if (info == nullptr || info->lParamInit == 0) return -1;
  auto& sheet = *reinterpret_cast<GManualDuplexSheet*>(info->lParamInit);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return sheet.AddPage(*info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
      if (header == nullptr) return 0;
      header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      header->pTitle = sheet.title_->Data();
      header->hInst = GOSFactory::Instance() != nullptr ? GOSFactory::Instance()->GetModuleHandle() : nullptr;
      header->IconID = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: sheet.Close(); return 1;
    // OK on the prompt changes no settings: the user has only been told what to do.
    case PROPSHEETUI_REASON_SET_RESULT: return 1;
    default: return 0;
  }
}

LONG GManualDuplexSheet::AddPage(PROPSHEETUI_INFO& info) {
  Close();
  descriptor_ = sheets_.BuildSheetDescriptor();
  if (descriptor_ == nullptr) return 0;
  host_ = std::make_unique<GCPSOSUI>();
  descriptor_->sheetHandle = info.hComPropSheet;
  descriptor_->addPage = info.pfnComPropSheet;
  descriptor_->sheetKind = SheetDescriptor::kDocumentSheet;
  info.Result = 0;
  return host_->Run(*descriptor_, GCPSOSUI::kManualDuplexMode) != 0 ? 1 : 0;
}

void GManualDuplexSheet::Close() {
  // The host closes with the descriptor still alive, so the descriptor goes last; once both are
  // reset, another call does nothing.
  if (host_ != nullptr && descriptor_ != nullptr) (void)host_->Close(*descriptor_);
  host_.reset();
  descriptor_.reset();
}
