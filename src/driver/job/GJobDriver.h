#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "driver/GDriver.h"
#include "driver/job/GJobForwarder.h"
#include "driver/job/GJobGraphicState.h"
#include "driver/job/JobOutputState.h"
#include "model/colour/GrayConversion.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "pipeline/services/JobDriver.h"

class GCommand;
class GDocumentEnd;
class GDownloadableFont;
class GDocumentStart;
class GGraphic;
class GGraphicBundle;
class GFontDatabase;
class GMedia;
class GOutputChannel;
class GPageEnd;
class GPageStart;
class GUnicodeConverter;
class MPersistentObject;

// The per-printer driver object of the print side, over the same driver base as the UI
// driver object. It turns a job's settings into the job and page states of the commands
// that the printer's peripheral chain executes, decides at job start how the job is
// rendered, keeps the page count and the page-dependent choices (first-page paper source
// and media type, duplex, n-up, scaling) and puts every command through the forwarding
// object into the driver model (the page filters, then the printer), turning error
// commands that come back into the job's status.
//
// The settings it works from are a copy of the DEVMODE handler's (ReloadSettings), so
// that the copies it adds for the job never reach the handler. The print side derives
// from it and supplies the remaining driver-base operations.
class GJobDriver : public virtual GDriver, public pipeline::JobDriver {
 public:
  enum RenderingMode : int32_t { kNotStarted = 0, kNormal = 1, kGrayRaster = 2, kRaster = 3 };
  // The job state after a command failed.
  static constexpr int32_t kJobFailed = 3;
  // BeginDocument after the document started.
  static constexpr uint16_t kDocumentAlreadyStarted = 403;
  // Put without a printer in the model.
  static constexpr uint16_t kNoPrinter = 1;
  // Pass-through data that could not be copied.
  static constexpr uint16_t kNoMemory = 2;
  // The default of the printer-data switch "PassThrough".
  static constexpr uint32_t kPassThroughUnset = 255;
  // ClosePath without a current path.
  static constexpr uint16_t kNoCurrentPath = 4;
  // ClosePath's restore mode without a saved state.
  static constexpr uint16_t kNoSavedState = 5;
  // ClosePath with a mode other than 0 to 3.
  static constexpr uint16_t kUnknownPathMode = 6;
  // The modes of ClosePath.
  enum PathMode : int32_t { kSaveStateMode = 0, kRestoreStateMode = 1, kFillPathMode = 2, kStrokePathMode = 3 };

  GJobDriver();
  ~GJobDriver() override;

  // --- Driver base ---
  GDriver* AsJobDriver() override { return this; }
  GDriver* AsUIDriver() override { return nullptr; }
  // Rebound to another printer: the document state and the job objects go.
  void BindToPrinter(const GPrinterKey* key) override;
  // Cached by the driver server: the per-job flags and objects go, and the target.
  void PrepareForReuse() override;

  // --- What the pipeline asks of the job driver ---
  // The handle under which the driver server knows this driver; 0 when it knows none.
  uint32_t Handle() const override;
  MPersistentObject* GetConfiguration() const override { return GDriver::GetConfiguration(); }
  int16_t GetDefaultMediaForLocale() const override;
  int16_t GetDefaultMediaForLocale() override { return GDriver::GetDefaultMediaForLocale(); }
  OLWString PortName() const override { return GetPortName(); }
  // The job's downloaded-font database; none after PrepareForReuse until the next binding.
  GFontDatabase* GetFontDatabase() const override;
  uint32_t GetApplicationFlags() const override { return GDriver::GetApplicationFlags(); }
  // Loads the job's font database from a spooled page's font spool file.
  int32_t ReloadFontDatabase(const OLWString& spoolFile) override;
  int32_t SaveFontDatabase(const OLWString& spoolFile) override;
  // The services factory's spool directory for this driver's printer.
  OLWString GetSpoolDirectory() const override;
  pipeline::ExtensionHooks* GetExtensionHooks() const override;
  bool IsDuplexableMedia(const OLCString& mediaType) const override;
  bool IsDuplexableSize(int16_t mediaCode, MPersistentObject* settings) const override;

  // --- Job set-up ---
  // Per-job set-up from the settings and the model: the model's page filters reset (each
  // enabled to decide again at the document start), rendering mode, pass-through, font
  // modes, scaling support, gray method, capability flags, device layout. Answers 0.
  int32_t StartJob();
  // The cached settings become a copy of the DEVMODE handler's, with copies and
  // collation applied; the job settings are built again when next needed.
  void ReloadSettings();
  // The settings the job works from (lent), loaded on first use; null when the driver
  // has none.
  MPersistentObject* Settings();
  // Type 2: the configured weighting; 1: the table-driven conversion; 0, or a type whose
  // data the configuration lacks: the fixed weighting.
  void SetGrayConversion(int32_t type);
  // The names the document start carries.
  void SetDocumentNames(const OLWString& documentName, const OLWString& outputName);
  // The job's name for the printer's job storage, from the document name: its part after
  // the last "/" or "\", through the Unicode converter's code page when a converter is
  // installed, without a leading "Microsoft <word> - "; an empty name takes the local date
  // and time ("YYYYMMDDhhmmss"), or JobStorageText1032 when the time cannot be read. With
  // unique job names the stored JobStorageUniqueID follows its first 13 characters. With
  // JobStorageUTF8 on, every character must be in the configuration's JobNameCoverage
  // and the name safe within a job-language line's quotes, and the answer is UTF-8;
  // otherwise its first 16 characters must be printable ASCII other than the double quote,
  // and the answer is them, upper-cased. A name that fails (an unpaired surrogate
  // included) gives way to the date text, then to JobStorageText1032; empty when none
  // passes.
  [[nodiscard]] OLCString MakeJobStorageName(const OLWString& documentName);

  // --- Commands ---
  // Application data for the printer, copied into the command: with `mark` the command's
  // state holds PSItem601 = 1; with `hold` the command is the forwarder's busy marker
  // until it comes back; sent (document and page started first) unless the PostScript
  // writer takes it and it is not `immediate`, then put. Data too long for one command
  // answers 24 and nothing is sent.
  [[nodiscard]] uint16_t CreatePassThroughCommand(const uint8_t* data, size_t length, uint16_t writerKind, bool mark,
                                                  bool hold, bool immediate);
  // New settings for the job (the caller's): the printing settings with copies, the
  // connection kind, the page media, the fit and booklet targets, the document options
  // the writers read and the selected watermark.
  [[nodiscard]] std::unique_ptr<MPersistentObject> BuildJobSettings();
  // A document start whose job state is the job settings; clears the scaled-page marks.
  [[nodiscard]] GDocumentStart* CreateDocumentStart(const OLWString& documentName, const OLWString& outputName);
  [[nodiscard]] GDocumentEnd* CreateDocumentEnd();
  // The next page's start. Counts the page; its state holds the page settings with the
  // printing settings' orientation, paper size, resolution and duplex, the paper source of
  // a first or a later page, the page media for the paper size with the matching media type,
  // and duplex for a letterhead first page; with scaling support the page's scale is taken.
  [[nodiscard]] GPageStart* CreatePageStart();
  // A page end carrying PageCopies.
  [[nodiscard]] GPageEnd* CreatePageEnd();
  // Puts the page start of a page that was marked pending.
  [[nodiscard]] uint16_t FlushPendingPage();
  // Starts the document and a pending page first (a failure there deletes the command and
  // is answered), then puts the command.
  [[nodiscard]] uint16_t Send(GCommand* command);
  // Offers the command to the forwarder, then puts it into the driver model, which passes
  // it through its enabled page filters and the printer; the first error command that
  // comes back gives the status, aborts the job along the same chain and sets the job
  // state to kJobFailed. kNoPrinter when the model holds no printer. Takes the command.
  [[nodiscard]] uint16_t Put(GCommand* command);
  // Puts the document start once, the page-description device told the mark first;
  // kDocumentAlreadyStarted afterwards.
  [[nodiscard]] uint16_t BeginDocument(int32_t mark);
  // With scaling support, once per page, sends an empty command.
  [[nodiscard]] uint16_t SendNoCommand();
  // After a letterhead page turned to duplex, an empty back side (page start and end).
  [[nodiscard]] uint16_t ApplyLetterheadMedia();

  // --- Copies ---
  // Limits the copies to 1 .. the configuration's CopiesLimits maximum, stores them and
  // applies copies and collation again.
  void SetCopies(int16_t requested, int16_t& actual);
  // Puts Copies into the job state and JobCopies and PageCopies into the job and page
  // states: collated copies, a booklet's copies and the copies of a printer that always
  // collates (CollationUnit and IgnoreCollationChoice 1) are copies of the whole job; else
  // every page is repeated.
  void ApplyCopiesCollation(MPersistentObject* options, MPersistentObject* jobState, MPersistentObject* pageState,
                            MPersistentObject* physical);

  // --- Media ---
  // The medium of the code at the settings' orientation and resolution (the caller's), its
  // margins applied for edge-to-edge printing; null when there is none.
  [[nodiscard]] std::unique_ptr<GMedia> MediaForCode(int16_t code);
  [[nodiscard]] std::unique_ptr<GMedia> MediaForCodeAt(int16_t code, int32_t rotation, uint16_t xResolution,
                                                       uint16_t yResolution);
  // The medium with its printable area inset by the configuration's page margins.
  [[nodiscard]] std::unique_ptr<GMedia> ApplyMargins(const GMedia& media);
  // Turns the medium to the rotation, keeping its id and media type.
  void SetMediaRotation(GMedia& media, int32_t rotation) override;

  // --- Watermark ---
  // A handle for the described watermark on pages of the size; 0 without text or page.
  uint32_t CreateWatermarkHandle(const pipeline::WatermarkDescription& description, const GPoint& pageSize) override;
  // The watermark text as one text graphic across the page's centre (moved by the
  // description's offsets), turned by its angle mode, filled in the colour; null for an
  // unknown handle or when no font is made for it.
  [[nodiscard]] GCommand* BuildWatermark(const OLWString& text, uint32_t handle, const GPoint& pageSize,
                                         const GRGBColor& color, const GMedia* pageMedia, int32_t charSet) override;
  void ReleaseWatermarkHandle(uint32_t& handle) override;
  // The selected watermark (the caller's; id SelectedWatermark), or a selection of none.
  [[nodiscard]] std::unique_ptr<MPersistentObject> GetSelectedWatermark();
  // A copy of the pool record the selection names, with the selection's flags; null
  // when the selection is none or names no record.
  [[nodiscard]] std::unique_ptr<MPersistentObject> FindSelectedWatermark();
  int32_t HasWatermark();

  // Moves the job identity texts from one driver's printing settings to the other's.
  static void CopyJobIdentity(GJobDriver& from, GJobDriver& to);

  // --- State ---
  int32_t IsDocumentEnded() const { return documentEnded_; }
  void SetDocumentEnded(int32_t ended) { documentEnded_ = ended; }
  int32_t IsDocumentStarted() const { return documentStarted_; }
  void SetPagePending(bool pending) { pagePending_ = pending ? 1 : 0; }
  int32_t JobState() const { return jobState_; }
  int32_t PageCount() const { return pageCount_; }
  int32_t IsTextAsBlack() const override { return textAsBlack_; }
  int32_t IsTrueTypeAsBitmap() const { return trueTypeAsBitmap_; }
  // 1 for the raster mode; for the gray-raster mode only when `flag` is 0.
  int32_t IsRasterMode(int32_t flag) const override;
  int32_t GetRenderingMode() const { return renderingMode_; }
  int32_t GetDeviceLayoutFlag() const override { return deviceLayout_; }
  int32_t IsPassThrough() const { return passThrough_; }
  int32_t IsPostScript() const { return postScript_; }
  uint16_t GetPageDescriptionClassId() const { return pageDescriptionClassId_; }
  int32_t GetPostScriptDownloadMode() const { return psDownloadMode_; }
  int32_t GetPostScriptFontMode() const { return psFontMode_; }
  int32_t GetScalingSupport() const { return scalingSupport_; }
  int32_t GetGrayMethod() const { return grayMethod_; }
  int32_t GetCapabilityFlag(int32_t index) const { return capabilityFlags_[index == 0 ? 0 : 1]; }
  GrayConversion GetGrayConversion() const override { return grayConversion_; }
  bool IsPageScaled() const { return pageScaled_ != 0; }
  float ScaleX() const { return scaleX_; }
  float ScaleY() const { return scaleY_; }
  GJobForwarder& Forwarder() { return forwarder_; }
  GOutputChannel* OutputChannel() const { return output_.get(); }
  // The job's output state record, the print side's to read and keep.
  JobOutputState* GetOutputState();

  // --- Graphic state and paths ---
  // The current graphic state (lent), built from the defaults when the job has none: a pen
  // of width 1 and a brush drawing with an opaque white paint, a miter joint of limit 10.0,
  // a clip to the page and the identity transform.
  GGraphicBundle& CurrentBundle();
  GTransformAttribute& CurrentTransform();
  // Pushes the current pen, transform and clip.
  void SaveState();
  // Pops the last saved state into the current bundle; false, nothing changed, when no
  // state is saved.
  [[nodiscard]] bool RestoreState();
  size_t SavedStateCount() const;
  // Starts a new current path (a path not finished is dropped); its state is a copy of
  // the current bundle.
  void BeginPath();
  // Appends a graphic (taken) to the current path; false, the graphic deleted, outside a
  // path or after EndPath.
  [[nodiscard]] bool AddToPath(GGraphic* graphic);
  // Ends the graphics of the current path; it waits for ClosePath.
  void EndPath();
  // kSaveStateMode and kRestoreStateMode save and restore the graphic state; kFillPathMode and
  // kStrokePathMode finish the current path with the current bundle, without pen for a fill
  // and without brush for a stroke, and send it to the printer.
  [[nodiscard]] uint16_t ClosePath(int32_t mode);
  // The job's fonts are flushed: the database drops them and deletes its font spool files.
  void FlushFontDatabase();

 protected:
  // A DWORD of the printer's data; the services factory's answer, or the default when
  // no factory is installed.
  virtual uint32_t GetPrinterDword(const OLWString& name, uint32_t defaultValue);
  // The process-wide Unicode converter (GUnicodeConverter::Instance), or null.
  virtual GUnicodeConverter* UnicodeConverter();
  // The font a watermark is drawn in, turned by the angle (degrees) and in the character
  // set; the print side makes it from its fonts. None here.
  [[nodiscard]] virtual GDownloadableFont* MakeWatermarkFont(const pipeline::WatermarkDescription& description,
                                                             float angle, int32_t charSet);

 private:
  void ResetJob();
  // Resets every child of the driver model but the printer.
  void ResetPageFilters();
  void DecidePassThrough(bool pclXl);
  void DecideFontModes();
  void DecideRenderingMode();
  void DecideScalingSupport();
  void DecideCapabilityFlags(bool pclXl);
  void DecideDeviceLayout();
  // The number of first pages: those that take the first-page source and media type.
  int32_t FirstPageCount();
  bool IsFirstPage();
  void ApplyInputBin(MPersistentObject& pageState, MPersistentObject* options);
  void SetPageMedia(MPersistentObject& state, MPersistentObject* options);
  void UsePageTransform(MPersistentObject& pageState);
  void ApplyLetterheadDuplex(MPersistentObject& pageState);
  void ComputePageScale(MPersistentObject& pageState);
  void FitToDevicePaper(MPersistentObject& jobSettings);
  void ForceSimpleLayout(MPersistentObject& jobSettings);
  // Replaces the value of the code id by the medium of that code with the media id; false
  // when there is no such medium (the value stays).
  bool ReplaceByMedia(MPersistentObject& jobSettings, int32_t codeId, int32_t mediaId);
  void AddDocumentOptions(MPersistentObject& jobSettings, MPersistentObject* options);
  // The job settings built once per job.
  MPersistentObject* JobSettings();
  // Forgets a busy marker that will never come back because its command was dropped.
  void DropMarker(const GCommand* command);
  // A document the page-description device still holds open is aborted through the
  // model, so that the filters drop their spool and the device closes its output.
  void ClosePendingDeviceState();
  // Keeps the document's mark in the output state and tells the page-description device.
  void MarkDocument(int32_t mark);
  // Every flag the job start decides goes back to its value of construction.
  void ClearJobFlags();
  // A new, empty font database for this driver in place of the one it had.
  void RenewFontDatabase();

  std::unique_ptr<GOutputChannel> output_;
  OLWString documentName_;
  OLWString outputName_;
  int32_t documentStarted_ = 0;
  int32_t documentEnded_ = 0;
  int32_t jobState_ = 0;
  int32_t pageCount_ = 0;
  int32_t pagePending_ = 0;
  GJobForwarder forwarder_;
  GrayConversion grayConversion_ = &GrayFromRGBFixed;
  int32_t trueTypeAsBitmap_ = 0;
  int32_t textAsBlack_ = 0;
  int32_t renderingMode_ = kNotStarted;
  int32_t psDownloadMode_ = -1;
  int32_t psFontMode_ = 0;
  int32_t scalingSupport_ = 0;
  int32_t deviceLayout_ = 0;
  uint16_t pageDescriptionClassId_ = 0;
  int32_t passThrough_ = 0;
  int32_t postScript_ = 0;
  int32_t capabilityFlags_[2] = {0, 0};
  int32_t grayMethod_ = 0;
  std::unique_ptr<MPersistentObject> settings_;
  std::unique_ptr<MPersistentObject> jobSettings_;
  float scaleX_ = 1.0F;
  float scaleY_ = 1.0F;
  int32_t pageScaled_ = 0;
  // The page count the empty command was last sent for.
  int32_t noCommandPage_ = -1;
  int32_t letterheadBackPage_ = 0;
  JobOutputState outputState_;
  GJobGraphicState graphics_;
  // The watermarks described for the job, by handle.
  std::map<uint32_t, pipeline::WatermarkDescription> watermarks_;
  uint32_t lastWatermarkHandle_ = 0;
  // Declared last, so that it goes first: its reset still asks this driver for its handle.
  std::unique_ptr<GFontDatabase> fontDatabase_;
};
