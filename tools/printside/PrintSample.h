#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/values/GPoint.h"

namespace printside {

// A sample document printed on an installed printer of the simulated machine.
struct SampleRequest {
  std::u16string printerName;    // an installed printer of the simulated machine
  std::vector<uint8_t> devMode;  // a whole DEVMODEW; empty: the printer's own
  int32_t pages = 4;             // pages of the sample document
  std::string outputPath;        // host path of the job file to write
};

struct SampleOutcome {
  bool printed = false;  // false: nothing is left at outputPath
  std::string error;     // why not, for a person
  int32_t pages = 0;     // pages the application drew
  uint64_t bytes = 0;    // bytes in the job file
  std::string writer;    // "PCL XL", "PostScript" or "PCL 5"
  // The page the driver gave the document's first page, in dots of the job's resolution:
  // the paper's size and the printable area's origin and size (all 0 without media).
  int16_t resolution = 0;
  GPoint paperSize;
  GPoint printableOrigin;
  GPoint printableExtent;
};

// Prints the sample document (text in two fonts, shapes, an image and page numbers on
// every page) through the printer's driver into the job file: the printer's model and
// data, the document's settings from the DEVMODE merged over the printer's, and the
// model's output chain. Jobs of one process run one at a time.
[[nodiscard]] SampleOutcome PrintSample(const SampleRequest& request);

}  // namespace printside
