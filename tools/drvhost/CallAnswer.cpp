/*
 * Builds answer records and later turns the failed ones into a single HostFailure. The key "last
 * error" is the mark of failure: AddLastError writes it only for a failed call, and
 * RequireEverySucceeded looks for that key, not at the answer's value.
 */
#include "CallAnswer.h"

#include "HostFailure.h"
#include "WindowsErrors.h"
#include "platform/Windows.h"

Report::Value CallAnswer::Of(int64_t answer, bool failed, DWORD lastError) {
  Report::Value result = {{"answer", answer}};
  AddLastError(result, failed, lastError);
  return result;
}

// The last error belongs to the thread, so call this straight after the entry point, before
// another Windows call can replace it.
Report::Value CallAnswer::Of(int64_t answer, bool failed) { return Of(answer, failed, GetLastError()); }

void CallAnswer::AddLastError(Report::Value& result, bool failed, DWORD lastError) {
  if (failed) result["last error"] = WindowsErrors::Describe(lastError);
}

void CallAnswer::RequireEverySucceeded(const std::string& doing, const std::string& call, const Report::Value& answers) {
  std::string printers;
  std::string answered;
  for (const auto& [printer, answer] : answers.items()) {
    if (!answer.contains("last error")) continue;
    printers += (printers.empty() ? "" : ", ") + printer;
    answered += (answered.empty() ? "" : "; ") + printer + ": answer " + answer["answer"].dump() + ", last error " +
                answer["last error"].get<std::string>();
  }
  if (printers.empty()) return;
  throw HostFailure(doing, printers, call + " reported a failure (" + answered + "); the machine is not kept");
}
