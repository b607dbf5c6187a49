/*
 * Runs one sample job from request to outcome, stopping at the first step that reports a problem.
 */
#include "PrintSample.h"

#include "PrintJob.h"
#include "PrintSession.h"
#include "SampleDocument.h"

namespace printside {

SampleOutcome PrintSample(const SampleRequest& request) {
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
  // Declared after the session, so it is destroyed first and returns its driver while the driver
  // server still exists.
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
