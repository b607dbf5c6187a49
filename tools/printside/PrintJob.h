#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PrintSample.h"
#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"

namespace printside {

class PrintJobDriver;
class SampleDocument;

// A job on one installed printer, within a PrintSession: the printer opened, its job
// driver acquired from the driver server (its model read from the printer's driver data
// file), the document's settings taken from a DEVMODE, and a document printed into a
// host file through the model's chain. The driver goes back to the server and the
// printer is closed when the job goes.
class PrintJob {
 public:
  explicit PrintJob(const std::u16string& printerName);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Empty while the job can print; else why not.
  const std::string& Problem() const { return problem_; }
  // The job driver; null when none could be had.
  PrintJobDriver* Driver() const { return driver_; }

  // The document's settings: the DEVMODE (a whole DEVMODEW) merged over the printer's,
  // or with none the printer's own. False, with the problem said, when the DEVMODE is
  // too short for what it says it holds, cannot be merged, or asks for what the printer
  // cannot print (the driver's job check refuses it, as the spooler's query would).
  [[nodiscard]] bool UseDevMode(const std::vector<uint8_t>& devMode);
  // Prints the document into the file at the host path. The outcome says whether it was
  // printed; when not, nothing is left at the path. A model without a page-description
  // writer prints nothing.
  [[nodiscard]] SampleOutcome Print(SampleDocument& document, const std::string& outputPath);

  // The name of the page-description writer of the printer's model: "PCL XL",
  // "PostScript", "PCL 5", or empty.
  std::string WriterName() const;

 private:
  // Whether the model's manual-duplex filter spools the document for two passes.
  bool PrintsSecondPassByHand() const;
  // Ends the document; 0 or the status of the command that failed.
  [[nodiscard]] uint16_t EndDocument();
  // True when the driver's job check accepts the DEVMODE; else the problem is its message.
  [[nodiscard]] bool Accepts(const DEVMODEW& devMode);

  HANDLE printer_ = nullptr;
  uint32_t handle_ = 0;
  PrintJobDriver* driver_ = nullptr;
  std::string problem_;
};

}  // namespace printside
