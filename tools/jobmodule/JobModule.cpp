// Z410JOB.DLL: the print side behind one C export. The job itself is printside's
// PrintSample; this file only carries the request in and the outcome out.
#include "JobModuleExports.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "printside/PrintSample.h"

namespace {

// Copies UTF-8 text into a fixed field, zero-terminated; text that does not fit is cut
// before the character that would cross the end, so the field stays valid UTF-8.
template <size_t Capacity>
void CopyJobModuleText(std::string_view text, char (&field)[Capacity]) {
  size_t length = std::min(text.size(), Capacity - 1);
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::copy_n(text.data(), length, field);
  field[length] = '\0';
}

int32_t RefuseJob(Z410SampleJob& job, std::string_view why) {
  CopyJobModuleText(why, job.error);
  return 0;
}

// A job that ended with an exception may have left part of its file: it goes, as a job
// that fails leaves nothing at its output path.
int32_t AbandonJob(Z410SampleJob& job, const char* outputPath, std::string_view why) {
  std::error_code ignored;
  std::filesystem::remove(outputPath, ignored);
  return RefuseJob(job, why);
}

}  // namespace

extern "C" int32_t Z410PrintSample(const char16_t* printerName, const uint8_t* devMode, uint32_t devModeSize,
                                   int32_t pages, const char* outputPath, Z410SampleJob* job) {
  if (job == nullptr || job->recordSize != sizeof(Z410SampleJob)) return 0;
  job->pages = 0;
  job->bytes = 0;
  job->writer[0] = '\0';
  job->error[0] = '\0';
  if (printerName == nullptr || outputPath == nullptr) return RefuseJob(*job, "no printer name or no output path");
  if (devMode == nullptr && devModeSize != 0) return RefuseJob(*job, "a DEVMODE size without a DEVMODE");
  try {
    printside::SampleRequest request;
    request.printerName = printerName;
    if (devMode != nullptr) request.devMode.assign(devMode, devMode + devModeSize);
    request.pages = pages;
    request.outputPath = outputPath;
    const printside::SampleOutcome outcome = printside::PrintSample(request);
    job->pages = outcome.pages;
    job->bytes = outcome.bytes;
    CopyJobModuleText(outcome.writer, job->writer);
    if (!outcome.printed) return RefuseJob(*job, outcome.error.empty() ? "the job failed" : outcome.error);
    return 1;
  } catch (const std::exception& failure) {
    return AbandonJob(*job, outputPath, std::string("the job ended with an exception: ") + failure.what());
  } catch (...) {
    return AbandonJob(*job, outputPath, "the job ended with an exception");
  }
}
