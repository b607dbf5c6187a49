// Feeds arbitrary text to the host tool's reader of sheet scripts, as `sheet --script`
// reads one. The script is refused (a HostFailure naming a line) or read whole; a script
// read keeps only verbs the help lists, each with the arguments it takes, keeps no "end"
// but the line of each dialog's, and nests dialogs at most 8 deep. A refusal's reason shows the
// script's words on one line, cut short: no control byte and no long run of the input. Any
// other exception is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "HostFailure.h"
#include "HostRefusal.h"
#include "SheetScript.h"

namespace {

void WriteSeeds() {
  const char* scripts[] = {
      "page Finishing\nspin 3016 1\nok\n",
      "# a comment\n\npage 0\ncheck 2010 on\nselect 2015 \"Legal\"\nselect 2015 1\ntype 2020 Holiday card\napply\ncancel\n",
      "answer yes\ndialog 3100\n  type 3101 Draft copy\n  ok\nend\nclick 2040\ndump\nok\n",
      ("page Configure\ndialog 7500\ndialog 7100\ndialog 7200\ncancel\nend\nclick 7110\ncancel\nend\nclick 7048\nok\nend\n"
       "click 7049\nok\n"),
      "page 1\nspin 3016 -2\nanswer no\nclick 2040\n",
      "\xEF\xBB\xBFpage Effects\ndialog 5000\nclick 5003\nok\nend\nclick 6013\nok\n",
      "click \x01\x7F\xC2\x85\xE2\x80\xAE\xFF\\x\nfrob\tle\n",
  };
  for (const char* script : scripts) fuzz::WriteSeed(fuzz::Bytes(script, script + std::string(script).size()));
}

bool Listed(const std::string& help, const std::string& verb) {
  return help.find("\n  " + verb + " ") != std::string::npos;
}

// `depth`: the dialog blocks the actions are inside.
void CheckActions(const std::vector<SheetScript::Action>& actions, size_t depth, const std::string& help) {
  for (const SheetScript::Action& action : actions) {
    if (!Listed(help, action.verb) || action.verb == "end") fuzz::Report("a script keeps an action the help does not list");
    if (action.verb == "dialog" && depth == 8) fuzz::Report("a script keeps dialogs nested more than 8 deep");
    if (action.verb != "dialog" && !action.inside.empty()) fuzz::Report("an action other than a dialog holds actions");
    if (action.verb == "dialog" && action.endLine <= action.line) fuzz::Report("a dialog keeps no line of its end");
    if (action.verb == "dialog" && !action.inside.empty() && action.inside.front().line <= action.line) {
      fuzz::Report("a dialog holds an action before its own line");
    }
    CheckActions(action.inside, depth + 1, help);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string help = SheetScript::Help();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    CheckActions(SheetScript::Parse(in, "input").Actions(), 0, help);
  } catch (const HostFailure& failure) {
    fuzz::CheckRefusalReason(failure);
  }
  return 0;
}
