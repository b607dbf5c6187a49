#include "SheetScript.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>

#include "DialogWatch.h"
#include "platform/text/EchoedText.h"
#include "HostFailure.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"

namespace {

// Each verb with the words it takes after it, as the help shows them.
struct Verb {
  std::string_view name;
  size_t words;
  std::string_view arguments;
  std::string_view meaning;
};

constexpr Verb kVerbs[] = {
    {"page", 1, "N|TITLE", "show the page (index from 0, or its tab's title)"},
    {"click", 1, "ID", "click a button"},
    {"check", 2, "ID on|off", "tick or clear a check box"},
    {"select", 2, "ID N|\"TEXT\"", "choose a list or combo item by index or by its text"},
    {"type", 2, "ID TEXT", "type over an edit or a combo box's edit field"},
    {"spin", 2, "ID STEPS", "click an up-down control's arrows (negative: down)"},
    {"apply", 0, "", "the sheet's Apply button"},
    {"ok", 0, "", "the sheet's (or dialog's) OK button; closes it"},
    {"cancel", 0, "", "the sheet's (or dialog's) Cancel button; closes it"},
    {"answer", 1, "ok|cancel|yes|no", "the answer to the next message box"},
    {"dump", 0, "", "write down the page or dialog shown, control by control"},
    {"dialog", 1, "ID", "the actions up to \"end\" are done in the next modal dialog of template ID"},
    {"end", 0, "", "ends a dialog's actions; an action after it opens the dialog"},
};

const Verb* VerbNamed(const std::string& name) {
  const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& verb) { return verb.name == name; });
  return found == std::end(kVerbs) ? nullptr : found;
}

// The answers a script may give the next message box.
const std::map<std::string, int>& Answers() {
  static const std::map<std::string, int> answers{{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
  return answers;
}

// Verbs whose first word is a control or dialog template id.
bool TakesId(const std::string& verb) { return verb != "page" && verb != "answer"; }

bool ParseNumber(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

bool IsQuoted(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

std::string Unquoted(const std::string& text) { return IsQuoted(text) ? text.substr(1, text.size() - 2) : text; }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// The verb, then the words it takes; the last of them keeps the rest of the line, so
// typed text and titles may hold blanks. Anything after a verb that takes no words is
// kept as one more word, for the caller to refuse.
std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  if (!(in >> verb)) return {};
  const Verb* known = VerbNamed(verb);
  const size_t count = known == nullptr ? 0 : known->words;
  std::vector<std::string> words{verb};
  for (size_t i = 0; i < count; ++i) {
    std::string word;
    if (i + 1 == count) {
      std::getline(in, word);
      word = Trimmed(word);
    } else {
      in >> word;
    }
    if (word.empty()) return words;
    words.push_back(word);
  }
  std::string rest;
  std::getline(in, rest);
  if (!Trimmed(rest).empty()) words.push_back(Trimmed(rest));
  return words;
}

HostFailure BadLine(const std::string& path, int line, const std::string& why) {
  return HostFailure("reading the sheet script", path + ":" + std::to_string(line), why);
}

// The action as the script wrote it: "click 5003".
std::string ActionText(const SheetScript::Action& action) {
  std::string text = action.verb;
  for (const std::string& word : action.words) text += " " + word;
  return text;
}

// The action as a message names it.
std::string Named(const SheetScript::Action& action) { return plat::EchoedText(ActionText(action)); }

// Why an action the sheet, or a dialog (`inDialog`), refused was not done, by what the
// verb acts on.
std::string WhyNotDone(const std::string& verb, bool inDialog) {
  if (inDialog && (verb == "page" || verb == "apply")) return "a dialog has no pages: it acts on the sheet";
  if (verb == "page") return "the sheet has no page of that index or title, or the page shown would not be left";
  if (verb == "apply") return "the page shown refused it";
  if (verb == "ok" || verb == "cancel") return "the page shown would not let the sheet close";
  return "no control of that id is shown and enabled there, or it has no such item";
}

std::string CouldNot(const SheetScript::Action& action, bool inDialog = false) {
  return Named(action) + " cannot be done: " + WhyNotDone(action.verb, inDialog);
}

std::string ClosedUnplayed(const SheetScript::Action& action, const std::string& dialog) {
  return Named(action) + " opened dialog " + dialog + ", which the script does not play: the host closed it as " +
         "Escape does (play it in a \"dialog\" ... \"end\" block before the action)";
}

// A click, or a tick or clear of a check box (a button too): a dialog it opens is one the
// user asked for, which the script must play.
bool PressesAButton(const SheetScript::Action& action) { return action.verb == "click" || action.verb == "check"; }

// What was done, as the report lists it: a dialog with its own actions.
Report::Value Done(const SheetScript::Action& action) {
  if (action.verb != "dialog") return ActionText(action);
  Report::Value inside = Report::Value::array();
  for (const SheetScript::Action& own : action.inside) inside.push_back(Done(own));
  return {{ActionText(action), std::move(inside)}};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What a spin takes: any whole number of steps an int holds.
std::string StepsExpected() {
  return "expected a number of steps from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
         std::to_string(std::numeric_limits<int>::max());
}

// How deep dialog blocks nest: a dialog opened from a dialog opened from a page is two.
// Modal dialogs of the sheets nest three deep at most; the bound keeps a script's
// reading and playing from recursing as deep as its lines go.
constexpr size_t kMostNestedDialogs = 8;

}  // namespace

std::string SheetScript::Help() {
  std::string help = "script actions, one a line:";
  for (const Verb& verb : kVerbs) {
    std::string usage = std::string(verb.name) + (verb.arguments.empty() ? "" : " ") + std::string(verb.arguments);
    usage.resize(std::max<size_t>(usage.size() + 2, 26), ' ');
    help += "\n  " + usage + std::string(verb.meaning);
  }
  return help;
}

SheetScript SheetScript::Of(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  return Parse(in, path);
}

SheetScript SheetScript::Parse(std::istream& in, const std::string& path) {
  std::vector<Action> actions;
  std::vector<Action*> open;  // the dialog whose actions are being read
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (line == 1 && text.rfind(kByteOrderMark, 0) == 0) text.erase(0, kByteOrderMark.size());
    const std::vector<std::string> words = Split(text);
    if (words.empty() || words.front().front() == '#') continue;
    const Verb* verb = VerbNamed(words.front());
    if (verb == nullptr) throw BadLine(path, line, "unknown action " + plat::EchoedQuoted(words.front()));
    if (words.size() - 1 != verb->words) {
      throw BadLine(path, line, words.front() + " takes " + std::to_string(verb->words) + " argument(s)");
    }
    int number = 0;
    if (verb->words > 0 && TakesId(words.front()) && !ParseNumber(words[1], number)) {
      throw BadLine(path, line, plat::EchoedQuoted(words[1]) + " is not a control id");
    }
    if (verb->name == "answer" && Answers().count(words[1]) == 0) {
      throw BadLine(path, line, "expected ok, cancel, yes or no");
    }
    if (verb->name == "check" && words[2] != "on" && words[2] != "off") throw BadLine(path, line, "expected on or off");
    if (verb->name == "spin" && !ParseNumber(words[2], number)) throw BadLine(path, line, StepsExpected());
    Action action{line, words.front(), std::vector<std::string>(words.begin() + 1, words.end()), {}};
    if (action.verb == "end") {
      if (open.empty()) throw BadLine(path, line, "end without a dialog");
      open.back()->endLine = line;
      open.pop_back();
      continue;
    }
    std::vector<Action>& into = open.empty() ? actions : open.back()->inside;
    into.push_back(std::move(action));
    if (into.back().verb == "dialog") {
      if (open.size() == kMostNestedDialogs) {
        throw BadLine(path, line, "dialogs nest at most " + std::to_string(kMostNestedDialogs) + " deep");
      }
      open.push_back(&into.back());
    }
  }
  if (!open.empty()) throw BadLine(path, open.back()->line, "dialog without an end");
  return SheetScript(path, std::move(actions));
}

Report::Value SheetScript::Play(plat::PropertySheet& sheet, DialogWatch& watch,
                                const std::function<void()>& beforeClosing) const {
  Report::Value done = Report::Value::array();
  bool closing = false;
  queuedDialogs_.clear();
  answersGiven_.clear();
  watch_ = &watch;
  static_cast<void>(watch.Take(0, ""));  // shown before any action
  for (const Action& action : actions_) {
    if (!sheet.IsOpen()) throw BadLine(path_, action.line, "the sheet is closed already");
    if (!closing && (action.verb == "ok" || action.verb == "cancel")) {
      closing = true;
      beforeClosing();
    }
    if (!Perform(sheet, action)) throw BadLine(path_, action.line, CouldNot(action));
    CheckDialogs(action);
    done.push_back(Done(action));
  }
  for (const QueuedDialog& queued : queuedDialogs_) {
    if (!queued.opened) {
      throw BadLine(path_, queued.dialog->line, Named(*queued.dialog) + " never opened: no action after its end opened it");
    }
  }
  if (!closing) beforeClosing();
  return done;
}

void SheetScript::RefuseUntakenAnswers(size_t untaken) const {
  if (untaken == 0 || untaken > answersGiven_.size()) return;
  const Action& first = *answersGiven_[answersGiven_.size() - untaken];
  throw BadLine(path_, first.line,
                Named(first) + " was never taken: no message box was shown for it (each box takes the next answer)");
}

void SheetScript::CheckDialogs(const Action& action) const {
  if (dialogFailure_) {
    const Failure failure = *dialogFailure_;
    dialogFailure_.reset();
    throw BadLine(path_, failure.line, failure.why);
  }
  const std::vector<std::string> closed = watch_->Take(action.line, Named(action));
  if (closed.empty()) return;
  const auto waiting = std::find_if(queuedDialogs_.begin(), queuedDialogs_.end(),
                                    [](const QueuedDialog& queued) { return !queued.opened; });
  if (waiting != queuedDialogs_.end()) {
    throw BadLine(path_, waiting->dialog->line,
                  Named(*waiting->dialog) + " did not open: the dialog that opened is " + closed.front() +
                      " (cancelled, as nobody acted in it)");
  }
  if (PressesAButton(action)) throw BadLine(path_, action.line, ClosedUnplayed(action, closed.front()));
}

// The actions of a dialog play once it is shown, opened by a later action of the page (or
// of the dialog it is nested in); ok and cancel press its buttons, and a dialog block inside
// queues the dialog a later action of this one opens. The first action that cannot be done
// there, here or in a dialog it opened, ends the dialog's script, and the page action after
// it reports the line.
void SheetScript::QueueDialog(const Action& dialog) const {
  int id = 0;
  static_cast<void>(ParseNumber(dialog.words[0], id));
  const size_t index = queuedDialogs_.size();
  queuedDialogs_.push_back({&dialog});
  plat::Current<plat::DialogScripts>().QueueById(static_cast<WORD>(id), [this, index](HWND window) {
    const Action& dialog = *queuedDialogs_[index].dialog;
    queuedDialogs_[index].opened = true;
    for (const Action& action : dialog.inside) {
      if (action.verb == "dialog") {
        QueueDialog(action);
        continue;
      }
      const bool done = action.verb == "ok"       ? plat::ui::Click(window, IDOK)
                        : action.verb == "cancel" ? plat::ui::Click(window, IDCANCEL)
                                                  : PerformIn(window, action);
      if (!done) {
        dialogFailure_ = Failure{action.line, CouldNot(action, true)};
        return;
      }
      if (dialogFailure_) return;  // a dialog this action opened did not go as written
      const std::vector<std::string> closed = watch_->Take(action.line, Named(action));
      if (!closed.empty() && PressesAButton(action)) {
        dialogFailure_ = Failure{action.line, ClosedUnplayed(action, closed.front())};
        return;
      }
    }
    // A dialog ends hidden; one still shown was left open by its actions, and the modal
    // run would cancel it without a word.
    if (IsWindowVisible(window)) {
      dialogFailure_ = Failure{dialog.endLine, Named(dialog) + " is still open at its end: none of its actions closed "
                                               "it (end them with ok or cancel; a message box may say why it stayed)"};
    }
  });
}

bool SheetScript::Perform(plat::PropertySheet& sheet, const Action& action) const {
  namespace ui = plat::ui;
  if (action.verb == "apply") return sheet.Apply();
  if (action.verb == "ok") return sheet.Ok();
  if (action.verb == "cancel") return sheet.Cancel();
  if (action.verb == "page") {
    int index = 0;
    return ParseNumber(action.words[0], index) ? sheet.SelectPage(index)
                                               : sheet.SelectPage(plat::FromUtf8(Unquoted(action.words[0])));
  }
  if (action.verb == "dialog") {
    QueueDialog(action);
    return true;
  }
  return PerformIn(sheet.Page(sheet.Current()), action);
}

void SheetScript::WriteDown(HWND window, int line) const {
  Report::Value lines = Report::Value::array();
  std::istringstream dump(plat::ui::Dump(window));
  for (std::string text; std::getline(dump, text);) lines.push_back(text);
  dumps_.push_back({{"line", line}, {"window", lines}});
}

bool SheetScript::PerformIn(HWND page, const Action& action) const {
  namespace ui = plat::ui;
  if (action.verb == "page" || action.verb == "apply" || action.verb == "dialog") return false;  // sheet actions
  if (action.verb == "answer") {
    plat::Current<plat::MessageBoxLog>().Expect(Answers().at(action.words[0]));
    answersGiven_.push_back(&action);
    return true;
  }
  if (action.verb == "dump") {
    WriteDown(page, action.line);
    return true;
  }
  int id = 0;
  static_cast<void>(ParseNumber(action.words[0], id));  // checked when the script was read
  const std::string& argument = action.words.size() > 1 ? action.words[1] : std::string();
  int number = 0;
  if (action.verb == "click") return ui::Click(page, id);
  if (action.verb == "check") return ui::Check(page, id, argument == "on");
  if (action.verb == "type") return ui::Type(page, id, plat::FromUtf8(Unquoted(argument)));
  if (action.verb == "spin") return ParseNumber(argument, number) && ui::Spin(page, id, number);
  return !IsQuoted(argument) && ParseNumber(argument, number) ? ui::Select(page, id, number)
                                                              : ui::Select(page, id, plat::FromUtf8(Unquoted(argument)));
}
