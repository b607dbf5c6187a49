#include "CallAnswer.h"

#include "WindowsErrors.h"
#include "platform/Windows.h"

Report::Value CallAnswer::Of(int64_t answer, bool failed, DWORD lastError) {
  Report::Value result = {{"answer", answer}};
  AddLastError(result, failed, lastError);
  return result;
}

Report::Value CallAnswer::Of(int64_t answer, bool failed) { return Of(answer, failed, GetLastError()); }

void CallAnswer::AddLastError(Report::Value& result, bool failed, DWORD lastError) {
  if (failed) result["last error"] = WindowsErrors::Describe(lastError);
}
