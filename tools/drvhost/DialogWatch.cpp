/*
 * Keeps a cursor into the current machine's list of dialog runs, which Take alone advances; the
 * unscripted runs it passes are both returned and gathered for AddTo.
 */
#include "DialogWatch.h"

#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "platform/windows/DialogScripts.h"

namespace {

const std::vector<plat::DialogScripts::Run>& Runs() { return plat::Current<plat::DialogScripts>().Runs(); }

}  // namespace

// Runs already listed at construction count as seen, so Take skips them.
DialogWatch::DialogWatch() : seen_(Runs().size()), closed_(Report::Value::array()) {}

std::vector<std::string> DialogWatch::Take(int line, const std::string& action) {
  std::vector<std::string> closed;
  const auto& runs = Runs();
  for (; seen_ < runs.size(); ++seen_) {
    // The cursor passes scripted runs too: with seen_ 3, five runs and run 3 scripted, only run 4
    // is returned.
    if (runs[seen_].scripted) continue;
    closed.push_back(plat::ToUtf8(runs[seen_].key));
    Report::Value entry = {{"dialog", closed.back()}};
    if (line != 0) {
      entry["line"] = line;
      entry["action"] = action;
    }
    closed_.push_back(std::move(entry));
  }
  return closed;
}

void DialogWatch::AddTo(Report::Value& result) const {
  if (!closed_.empty()) result["dialogs closed unplayed"] = closed_;
}
