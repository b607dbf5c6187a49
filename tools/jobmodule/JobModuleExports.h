#pragma once
// The print module Z410JOB.DLL as its hosts see it: one C export that prints the sample
// document of an installed printer into a job file. Hosts load the module with LoadLibraryW
// and find the export with GetProcAddress; only fixed-size C types cross the boundary, and
// no exception leaves the module.

#include <cstdint>

extern "C" {

// What one print did, filled in by the module in every call it accepts.
struct Z410SampleJob {
  // sizeof(Z410SampleJob), set by the caller: a record of another size is refused untouched.
  uint32_t recordSize;
  // Pages the application drew.
  int32_t pages;
  // Bytes in the job file.
  uint64_t bytes;
  // "PCL XL", "PostScript" or "PCL 5": UTF-8, zero-terminated.
  char writer[32];
  // Why nothing was printed, for a person (UTF-8, zero-terminated, cut at a character's
  // start when longer); empty after a print.
  char error[1024];
};

// Prints `pages` pages of the sample document on the installed printer `printerName` into
// the host file `outputPath` (UTF-8), with the document settings of the whole DEVMODEW of
// `devModeSize` bytes at `devMode` (null and 0: the printer's own). Answers 1 when the job
// was printed; 0 when not, with nothing left at `outputPath` and the reason in `job->error`.
// Answers 0 without touching `job` when it is null or of another size.
int32_t Z410PrintSample(const char16_t* printerName, const uint8_t* devMode, uint32_t devModeSize, int32_t pages,
                        const char* outputPath, Z410SampleJob* job);

}  // extern "C"

// The export's calling form, for hosts that find it with GetProcAddress.
using Z410PrintSampleEntry = int32_t (*)(const char16_t* printerName, const uint8_t* devMode, uint32_t devModeSize,
                                         int32_t pages, const char* outputPath, Z410SampleJob* job);
inline constexpr char kZ410PrintSampleExport[] = "Z410PrintSample";
