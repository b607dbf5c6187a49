#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "model/attributes/GDeviceFontListComposite.h"
#include "model/core/PersistablePart.h"
#include "ol/strings/OLCString.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "pipeline/peripherals/GPrinterMemoryBudget.h"

class GColorPaint;
class GDeviceFontDescription;
class GDownloadableFontProxy;
class GPaint;

namespace pipeline {
class JobDriver;
}

// The common base of the page-description writers, the printer's device PDLDevice. It
// keeps what all of them share: whether a document is open, the scan-line and path state
// of the drawing, the job driver of the job, the device font lists, the font counters
// and the printer memory budget the writers charge downloaded resources against. Its
// document start opens (or adopts) the job's output channel and sizes the budget from
// the configured driver work space.
//
// It also holds what the writers share of the job protocol: the order in which a command
// reaches the writer and its children, the output to the job's channel (a failing write
// silences the output and is kept as the output status) and the helpers of their job and
// page set-up.
class GPageDescriptionDevice : public PersistablePart<GPageDescriptionDevice, GPeripheralComposite> {
 public:
  static constexpr uint16_t kClassId = 765;
  static constexpr uint32_t kVersion = 1;
  // Bytes per step of the driver work-space setting.
  static constexpr uint32_t kWorkSpaceStepBytes = 10485;

  GPageDescriptionDevice();
  explicit GPageDescriptionDevice(const int32_t& id);
  GPageDescriptionDevice(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                         const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode);
  // Copies the document, scan-line, path and progress flags; the copy starts with fresh
  // font lists, counters and budget and no job driver.
  GPageDescriptionDevice(const GPageDescriptionDevice& other);
  GPageDescriptionDevice& operator=(const GPageDescriptionDevice&) = delete;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Document and page ends pass through the children first, then run on the writer;
  // every other command runs on the writer first and reaches the children only when it
  // succeeded. A failure becomes an error command.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  void ChildChanged(GPeripheral* child) override;
  // Marks the document open, takes the job driver, starts the output afresh (enabled,
  // without a failure), opens or adopts the channel and sizes the memory budget. The job
  // state is left to the writer.
  uint16_t StartDocument(GDocumentStart* command) override;
  // Leaves the job state to the writer, which calls it from its own page start.
  uint16_t StartPage(GPageStart* command) override;

  virtual uint32_t ReleasePrinterMemory(uint32_t bytes) { return budget_.Release(bytes); }
  virtual uint32_t ReservePrinterMemory(uint32_t bytes) { return budget_.Reserve(bytes); }
  virtual uint16_t RemoveFont(const OLCString& fontName) = 0;
  virtual uint16_t SetPenPaint(GPaint* paint) = 0;
  virtual uint16_t SetPenColor(GColorPaint* paint) = 0;
  virtual uint16_t SetBrushPaint(GPaint* paint) = 0;
  virtual uint16_t SetBrushColor(GColorPaint* paint) = 0;
  // What a device font search gives beside its flags: the code or the name under which
  // the printer knows the font's characters, and the resident font's description.
  struct DeviceFontAnswer {
    uint16_t mappedCode = 0;
    OLCString name;
    const GDeviceFontDescription* description = nullptr;
  };
  // How the device treats the text font (flags); the base treats every font as 1.
  virtual uint32_t QueryFontSupport(const GDownloadableFontProxy& font);
  // Looks for a printer-resident font that serves the font for a text of the kind and
  // code mapping given, with the italic and weight wanted. The base finds none: it maps
  // every code to 0 and answers 1.
  virtual uint32_t FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind,
                                  int32_t italicWanted, int32_t weightWanted, DeviceFontAnswer& answer);
  // Entry (n - 1) mod 16 of the device's raster-operation table.
  virtual uint16_t RasterOpForIndex(uint16_t n) const;
  // 1 when the device takes the data as pass-through data; the base takes none.
  virtual int32_t AcceptsPassThrough(const OLCString& data) const;
  // The mark the job driver begins the document with, told before the document start
  // arrives; the writers read it at their document start. A copy starts without one.
  void SetDocumentMark(int32_t mark) { documentMark_ = mark; }
  int32_t DocumentMark() const { return documentMark_; }

  // The x and y scale of the graphic state's transform, each 1.0 when missing or 0.
  std::pair<float, float> GraphicStateScale();
  bool IsDocumentOpen() const { return documentOpen_ != 0; }
  // Whether a font question looked among the printer-resident fonts.
  bool UsesDeviceFonts() const { return deviceFontsUsed_ != 0; }
  bool IsInScanLines() const { return scanLines_ != 0; }
  bool IsInPath() const { return pathDepth_ > 0; }
  int16_t PathDepth() const { return pathDepth_; }
  bool PathIsClip() const { return pathIsClip_ != 0; }
  void SetPathIsClip(bool clip) { pathIsClip_ = clip ? 1 : 0; }
  bool ReportsProgress() const { return progress_ != 0; }
  // The device font lists of the attribute set, or the device's own empty one.
  GDeviceFontListComposite* GetDeviceFontList();
  pipeline::JobDriver* GetJobDriver() const { return jobDriver_; }
  GPrinterMemoryBudget& Budget() { return budget_; }
  const GPrinterMemoryBudget& Budget() const { return budget_; }
  bool OutputEnabled() const { return outputEnabled_ != 0; }

 protected:
  void SetDocumentOpen(bool open) { documentOpen_ = open ? 1 : 0; }
  void SetInScanLines(bool inScanLines) { scanLines_ = inScanLines ? 1 : 0; }
  void EnterPath() { ++pathDepth_; }
  void LeavePath() {
    if (pathDepth_ > 0) --pathDepth_;
  }
  // Leaves every path and forgets that the path is a clip (at a page end or an abort).
  void ClearPathState() {
    pathDepth_ = 0;
    pathIsClip_ = 0;
  }
  // Starts the font numbering and use stamps again (when a job is abandoned).
  void ResetFontCounters() {
    fontNameCounter_ = 0;
    useStampCounter_ = 0;
  }
  // The writers number the fonts they download and stamp each use of one.
  int32_t NextFontName() { return fontNameCounter_++; }
  int32_t NextUseStamp() { return useStampCounter_++; }
  void MarkDeviceFontsUsed() { deviceFontsUsed_ = 1; }
  // At a page start: a fresh copy of the default graphic state becomes the current one,
  // and the page state's transform is put into it; the transform in force is marked
  // changed (also when it equals the last page's), so that it and the whole graphic state
  // are applied again on the new page.
  void ResetGraphicStateForPage(MPersistentObject* pageState);

  // --- Output to the job's channel ---
  // Sends what the writer's stream or output layer holds; a device that holds nothing
  // has nothing to send.
  virtual void FlushOutput() {}
  // Writes the bytes to the channel while output is enabled: a failing write silences
  // the output and becomes the output status. The write's status, or the output status
  // when nothing could be written.
  uint16_t WriteToChannel(const void* bytes, uint32_t count);
  // A full buffer of the writer's stream: written to the channel, and the channel asked
  // to pass its bytes on at most once per kProgressBytes. The output status.
  uint16_t SendBuffer(const uint8_t* bytes, uint32_t count);
  // The first failure of the job's output, kept for the rest of the job: once the
  // output failed, every operation answers it, so the job ends with it.
  uint16_t OutputStatus() const { return outputStatus_; }
  // The stored output status and switch, read back by a writer's restore; a reset
  // starts them again.
  int32_t OutputSwitch() const { return outputEnabled_; }
  void RestoreOutput(uint16_t status, int32_t enabled);
  void ResetOutput() { RestoreOutput(0, 1); }

  // --- Job and page protocol ---
  // The job state's extension lines, each sent to the channel as it stands after what
  // the writer holds; the first failing line ends them.
  void WriteExtensionLines();
  // At a page start: the channel is told of the page, after a page break when a page
  // went before. The first failing status.
  [[nodiscard]] uint16_t StartChannelPage(bool afterAnotherPage);
  // A flushed document starts a new page on the channel, unless the flush failed.
  [[nodiscard]] uint16_t BreakChannelPage(uint16_t flushStatus);
  // At a document end: the channel the writer opened is ended; its failure replaces the
  // document's status.
  [[nodiscard]] uint16_t EndJobChannel(uint16_t documentStatus);
  // An abandoned document: no document, scan lines, path or font numbering is left.
  void CloseAbandonedDocument();

  // --- Helpers of the page set-up ---
  // The PCL orientation code of a page rotation in degrees (0 portrait, 1 landscape, 2
  // reversed portrait, 3 reversed landscape).
  static uint8_t OrientationCode(std::optional<int32_t> degrees);
  // A media code of the custom range, which shares one paper-name entry.
  static bool IsCustomMediaCode(int16_t code) { return code >= kFirstCustomMedia && code <= kLastCustomMedia; }
  // The key of the media's entry in the model's paper-name map: custom sizes share the first
  // custom code.
  static int16_t PaperNameKey(int16_t mediaCode) {
    return IsCustomMediaCode(mediaCode) ? kFirstCustomMedia : mediaCode;
  }
  // The value the attribute-set map associates with the number key, or null.
  static MPersistentObject* MapValue(MPersistentObject* attributes, int32_t mapId, int16_t key);
  // The job or page state's settings are sent: none of them is changed any more.
  static void ClearChanged(MPersistentObject* state);

  static constexpr int16_t kFirstCustomMedia = 0x4000;
  static constexpr int16_t kLastCustomMedia = 0x43E7;
  // The channel is asked to pass its bytes on at most once per this many bytes.
  static constexpr uint32_t kProgressBytes = 100000;

 private:
  friend class PersistablePart<GPageDescriptionDevice, GPeripheralComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void SizeBudget();
  void PassToChildren(GCommand* command);

  int32_t documentOpen_ = 0;
  int32_t scanLines_ = 0;
  GDeviceFontListComposite ownFontLists_;
  int32_t deviceFontsUsed_ = 0;
  int32_t fontNameCounter_ = 0;
  int32_t useStampCounter_ = 0;
  int16_t pathDepth_ = 0;
  int32_t pathIsClip_ = 0;
  pipeline::JobDriver* jobDriver_ = nullptr;
  GDeviceFontListComposite* fontLists_ = nullptr;
  GPrinterMemoryBudget budget_;
  int32_t progress_ = 1;
  int32_t documentMark_ = 0;
  uint16_t outputStatus_ = 0;
  int32_t outputEnabled_ = 1;
  uint32_t progressMark_ = 0;
};

extern template class PersistablePart<GPageDescriptionDevice, GPeripheralComposite>;
