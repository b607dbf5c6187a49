#pragma once

#include <cstdint>
#include <memory>

#include "driver/job/GJobDriver.h"
#include "platform/WinTypes.h"
#include "winnt40/GNTDriver.h"

class GPrinterKey;

namespace pipeline {
class PortOpener;
}

namespace printside {

// The print side's per-printer driver object: the job driver over the Windows NT printer
// layer, on one shared driver base. The layer gives it what the user-interface module's
// driver object has too: the printer's model from its driver data file (which the
// services factory names), its printer data, and the document's settings from a DEVMODE
// merged over the printer's. The job works from the document's settings with the parts
// the printer keeps in its data beside them (installed options, the driver data with the
// watermark pool, the extensions' root). It draws watermarks in a TrueType font of the
// machine.
class PrintJobDriver : public GJobDriver, public GNTDriver {
 public:
  explicit PrintJobDriver(const GPrinterKey& key);
  ~PrintJobDriver() override;

  // The printer handle of the key the object serves now (may be null: the services then
  // open the printer by name).
  HANDLE GetPrinterHandle() override { return printer_; }
  [[nodiscard]] std::unique_ptr<GPrinterKey> CreateKey() override;
  // Serves the key's printer; a DEVMODE and settings kept for another printer are dropped.
  void BindToPrinter(const GPrinterKey* key) override;

  // The document's settings from the DEVMODE merged over the printer's (null: the
  // printer's own), for the job from now on. SetDevMode's answer: 0 when the DEVMODE could
  // not be merged (the printer's own settings stand then).
  int32_t TakeDocument(const DEVMODEW* devMode);
  // The document's settings TakeDocument made; before it, the DEVMODE handler's.
  MPersistentObject* GetDevModeSettings() override;
  // The resource module's file in the folder of the driver's data file: the print side is
  // no module of the printer driver's folder, where the resource module lies.
  OLWString GetResourceModulePath() override;

  // The opener of the job's output channel: each job has its own, so that jobs printing at
  // the same time write each to its own output. Not owned; null (none) until one is set.
  void SetPortOpener(pipeline::PortOpener* opener) { portOpener_ = opener; }
  pipeline::PortOpener* GetPortOpener() const override { return portOpener_; }

  // The watermark's face at its size, weight and slant, turned by the angle, as a
  // TrueType font of the machine's face map; null when the description names no size.
  [[nodiscard]] GDownloadableFont* MakeWatermarkFont(const pipeline::WatermarkDescription& description,
                                                     float angle, int32_t charSet) override;

 private:
  std::unique_ptr<MPersistentObject> BuildDocumentSettings();

  HANDLE printer_ = nullptr;
  std::unique_ptr<MPersistentObject> documentSettings_;
  pipeline::PortOpener* portOpener_ = nullptr;
};

}  // namespace printside
