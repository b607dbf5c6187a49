#pragma once

#include <cstdint>
#include <memory>

#include "driver/GUIDriver.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/windows/CommonPropertySheet.h"
#include "platform/windows/WindowTypes.h"
#include "winnt40/GNTDriver.h"
#include "winnt40/GNTWatermark.h"
#include "winnt40/GNTPaperList.h"

class GNTPropertySheets;
class GDocumentEvents;
class GPrinterKey;

// The per-printer object behind every printer-driver user-interface entry point. The
// operating-system services factory makes one for a printer key, the driver server owns it
// and hands it out behind a handle, and each entry point calls exactly one of its
// operations with the entry point's own arguments. It combines the UI driver layer and the
// Windows NT printer layer over the one shared driver base.
class GNTUIDriver : public GUIDriver, public GNTDriver {
 public:
  // The access asked for when the printer is opened for administration.
  static constexpr ACCESS_MASK kAdminAccess = 0xF000C;

  // The factory passes `flag` 1, saying that this object builds the shared driver base;
  // as the most-derived class it always does, so the flag changes nothing.
  GNTUIDriver(HANDLE printer, const OLWString& printerName, const OLWString& driverName, const OLWString& portName,
              int32_t flag);
  ~GNTUIDriver() override;

  // --- Text questions of the UI driver layer ---
  // The printer's location, empty when the spooler has none.
  OLWString GetLocation() override;
  // The job name kept by the last document start.
  OLWString GetJobName() override;
  void SetJobName(const OLWString& name) { jobName_ = name; }

  // --- The operations the entry points call ---
  DWORD DeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, void* output, DEVMODEW* devMode);
  LONG DocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                          DWORD mode);
  LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
  LONG AdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                  DEVMODEW* input);
  BOOL ConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* needed, DWORD mode);
  LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
  BOOL PrinterProperties(HWND window, HANDLE printer);
  BOOL QueryPrint(DEVQUERYPRINT_INFO* info);
  BOOL UpgradePrinter(DWORD level, BYTE* upgradeInfo);
  BOOL PrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM parameter);
  INT DocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inputSize, void* input, ULONG outputSize,
                    void* output);
  // The document properties of a header: through the document sheet with DM_PROMPT, else
  // ProcessDocumentProperties.
  LONG ShowDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                              DWORD mode);
  // The document properties without a sheet: the DEVMODE size, or the caller's DEVMODE
  // merged over the printer's and written out; negative when the merge failed.
  LONG ProcessDocumentProperties(const DOCUMENTPROPERTYHEADER& header);
  // Stores the handler's DEVMODE as the printer's default, its permissions left alone; the
  // spooler's answer, 0 without a handler or printer handle.
  BOOL UpdatePrinterInfo();

  // The driver-server handle under which a property sheet keeps the object from its first
  // call to its last.
  void SetServerHandle(uint32_t handle) { serverHandle_ = handle; }
  uint32_t GetServerHandle() const { return serverHandle_; }

  // --- Identity and files of the printer ---
  // The printer's name and the printer handle the object serves with (never the
  // administrator handle); `reserved` gets 0.
  void GetPrinterIdentity(OLWString& printerName, HANDLE& printer, int32_t& reserved) const;
  // The help file the configuration names, in this module's directory.
  OLWString GetHelpFilePath();
  // Makes `printer` the handle the object serves with; answers the one it replaces.
  HANDLE ExchangePrinterHandle(HANDLE printer);

  // --- Administrator access ---
  // Opens a second handle to the printer with full access; 0 (and no handle) on failure.
  int32_t OpenPrinterForAdmin();
  // Closes the administrator handle when one is open and leaves administrator mode. 1.
  int32_t ClosePrinterForAdmin();
  // Mode 1 only with an administrator handle open (asking without one changes nothing);
  // any other value leaves administrator mode.
  void SetAdminMode(int32_t on);
  int32_t IsAdminMode() const { return adminMode_; }
  HANDLE GetAdminHandle() const { return adminHandle_; }
  // 1 when the printer's data can be written, if need be through an administrator handle,
  // which is then left open with administrator mode on.
  int32_t CanWriteRegistry();

  // --- Font-set files ---
  // Records the added-fonts file the configuration names as the first DIMM font set's,
  // and switches mass-storage fonts on when the configuration has a font DIMM.
  void InstallFontFiles();
  // Copies each font set's file from the print server of a connection path (the server is
  // the text before its last separator) into its local place, from the server's version-3
  // driver directory or else its version-2 one. 1.
  int32_t CopyServerFiles(const OLWString& printerPath);
  // Deletes the local copies of the font sets' files.
  void DeleteLocalFiles();

  // --- The driver base's operations, as this object does them ---
  // A new key for the printer the object serves (the caller's).
  [[nodiscard]] std::unique_ptr<GPrinterKey> CreateKey() override;
  // Serves the key's printer from now on; settings kept for another printer are dropped.
  void BindToPrinter(const GPrinterKey* key) override;
  // The administrator handle in administrator mode, else the printer handle.
  HANDLE GetPrinterHandle() override;
  [[nodiscard]] uint16_t UpdateFromDevice(int32_t flag) override;
  // Registers (flag 0) or removes an add-on extension and stores the settings it changes.
  [[nodiscard]] uint16_t RegisterExtension(const OLCString& name, int32_t flag) override;
  // Works the application flags out again only when the host executable changed.
  void UpdateApplicationFlags() override;
  // A media code as a paper number; a model size without one also finds a user form of
  // its paper-size mapping's name.
  int32_t MapMediaToForm(int16_t mediaCode, uint16_t& paperNumber) override;

  // --- Forms ---
  // Adds printer forms for the model's sizes without a paper number and for the
  // configuration's custom sizes; 1 when a form was added.
  int32_t SyncForms();

  // --- Watermarks ---
  // Fills the watermark pool of the cached default settings with the four default
  // records when it holds none, in the font and character set of the resource module's
  // code page. The caller stores the settings. 1 when the resource module was loaded and
  // freed, else 0 (the records are made all the same).
  int32_t CreateDefaultWatermarks();
  // STARTDOCPOST: chooses the document's watermark from the cached default settings. 1.
  int32_t PrepareWatermark();
  // ENDPAGE: draws the document's watermark on the page when it should have one. 1 when
  // drawn or when nothing is to be drawn, else RenderWatermark's answer.
  int32_t DrawWatermark(HDC dc);
  // Makes the drawing record from a watermark record. 1.
  int32_t LoadWatermark(MPersistentObject& record);
  // Draws the drawing record's text centred on the page. 1; 0 without a drawing record.
  int32_t RenderWatermark(HDC dc);
  const GNTWatermark& Watermark() const { return watermark_; }

  // --- Page counter: pages started in the current document ---
  // STARTPAGE counts a page; STARTDOCPOST starts the count again.
  void CountPageStarted() { ++pageCounter_; }
  void ResetPageCounter() { pageCounter_ = 0; }
  int32_t GetPageCounter() const { return pageCounter_; }

  // --- Property sheets ---
  // The single-page manual-duplex sheet, when Duplex and ManualDuplex are on. 1.
  int32_t ShowManualDuplexSheet();
  // The document sheet of document properties with a prompt (DM_PROMPT): IDOK after OK,
  // IDCANCEL after Cancel, -1 when no sheet could be shown.
  LONG PromptDocumentSheet(HWND window, DOCUMENTPROPERTYHEADER& header);

 private:
  void CloseAdminHandleIfOpen();
  // Runs `use` with the printer opened by name as the object's printer handle, then
  // closes it and gives the object its own handle back; nothing when it cannot be opened.
  template <class Use>
  void WithPrinterOpenedByName(Use use);

  HANDLE printer_;
  HANDLE adminHandle_ = nullptr;
  int32_t adminMode_ = 0;
  OLWString hostPath_;
  OLWString jobName_;
  uint32_t serverHandle_ = 0;
  int32_t pageCounter_ = 0;
  GNTWatermark watermark_;

  // The open property sheet's descriptor and page host, made on first use.
  std::unique_ptr<GNTPropertySheets> sheets_;
  GNTPropertySheets& Sheets();
  // The papers of the device capabilities, kept until the DEVMODE changes.
  GNTPaperList papers_;
  // The document state of the device context that holds the object; made at its first event.
  std::unique_ptr<GDocumentEvents> documentEvents_;
};
