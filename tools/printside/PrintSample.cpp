#include "PrintSample.h"

#include <mutex>

#include "PrintJob.h"
#include "PrintSession.h"
#include "SampleDocument.h"

namespace printside {

namespace {

// The port opener and the driver server's services are process-wide: one job at a time.
std::mutex& JobLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

SampleOutcome PrintSample(const SampleRequest& request) {
  const std::lock_guard<std::mutex> held(JobLock());
  SampleOutcome outcome;
  if (request.pages < 1) {
    outcome.error = "a sample document has at least one page";
    return outcome;
  }
  const PrintSession session;
  if (!session.Problem().empty()) {
    outcome.error = session.Problem();
    return outcome;
  }
  PrintJob job(request.printerName);
  if (!job.Problem().empty() || !job.UseDevMode(request.devMode)) {
    outcome.error = job.Problem();
    outcome.writer = job.WriterName();
    return outcome;
  }
  SampleDocument document(request.pages);
  return job.Print(document, request.outputPath);
}

}  // namespace printside
