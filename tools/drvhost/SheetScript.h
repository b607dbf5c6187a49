#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Report.h"
#include "platform/windows/WindowTypes.h"

class DialogWatch;

namespace plat {
class PropertySheet;
}

// What a user does with a property sheet, read from a script file: one action per line,
// acting on the page shown; blank lines and lines starting with '#' are skipped.
//
//   page N | page TITLE       show the page (index from 0, or its tab's title)
//   click ID                  click a button
//   check ID on|off           tick or clear a check box (a click only when it differs)
//   select ID N | select ID "TEXT"
//                             choose a list or combo item by index or by its text
//   type ID TEXT              type over an edit or a combo box's edit field
//   spin ID STEPS             click an up-down control's arrows (negative: down)
//   apply | ok | cancel       the sheet's buttons; ok and cancel close the sheet
//   answer ok|cancel|yes|no   the answer to the next message box (others get their
//                             default button)
//   dump                      writes down the page (or dialog) as the user sees it: every
//                             control's class, id, text, place and style, whether it is
//                             hidden, disabled, checked or focused, its selection and items
//   dialog ID ... end         the actions up to "end" (one a line) are done in the next
//                             modal dialog of template ID, which an action after "end"
//                             opens; ok and cancel there press the dialog's buttons, and
//                             one of them must close the dialog by its "end"; a block
//                             inside a block plays a dialog that one opens
//
// A script may start with a UTF-8 byte-order mark.
class SheetScript {
 public:
  struct Action {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;
    std::vector<Action> inside;  // a dialog's own actions
    int endLine = 0;             // a dialog's "end"
  };

  // No actions: the sheet is only looked at.
  SheetScript() = default;

  // Every verb with its arguments and what it does, one a line, for the command's help.
  static std::string Help();

  // The script of a script file's bytes (read once by the run: CommandInputs). An unknown
  // verb, a missing or bad argument is a HostFailure naming the file (`path`) and line;
  // nothing is played then.
  static SheetScript Of(const std::vector<uint8_t>& bytes, const std::string& path);
  // The script read from `in`, refused as Of refuses a file's bytes (`path` names it there).
  static SheetScript Parse(std::istream& in, const std::string& path);

  // Plays every action on the open sheet, in order, calling `beforeClosing` once: before
  // the action that closes the sheet (ok, cancel), or after the last action. An action
  // the user could not do (a missing, hidden or disabled control, an item that is not
  // there, a page that refuses to be left) is a HostFailure naming its line and the action;
  // so is a dialog that does not open as the script says (another one opens first, or none
  // does) or is still open at its "end", and a click or check that opened a dialog the
  // script does not play. Every dialog no script played is noted in `watch` with the line of the
  // action that opened it. The error texts show the script's words through EchoedText.
  // Answers what was done, a dialog with its own actions.
  Report::Value Play(plat::PropertySheet& sheet, DialogWatch& watch, const std::function<void()>& beforeClosing) const;

  // After the sheet closed, with the answers the machine's message boxes left untaken
  // (the last `untaken` the script gave): the first of them is a HostFailure naming its
  // line, as a script that says the user answers a box no box asked is not what happened.
  void RefuseUntakenAnswers(size_t untaken) const;

  // What the dump lines wrote down, in the order played: each the script line and the
  // window's lines.
  const Report::Value& Dumps() const { return dumps_; }

  const std::vector<Action>& Actions() const { return actions_; }

 private:
  SheetScript(std::string path, std::vector<Action> actions) : path_(std::move(path)), actions_(std::move(actions)) {}

  struct Failure {
    int line;
    std::string why;
  };

  // A dialog of the script, queued for the modal run that shows it.
  struct QueuedDialog {
    const Action* dialog;
    bool opened = false;
  };

  bool Perform(plat::PropertySheet& sheet, const Action& action) const;
  // After an action of the sheet: the dialog failure it left, a dialog that opened in
  // place of the one the script waits for, or a dialog its click opened that no script
  // played.
  void CheckDialogs(const Action& action) const;
  // An action on a page or in a dialog window.
  bool PerformIn(HWND window, const Action& action) const;
  void QueueDialog(const Action& dialog) const;
  // Writes down the window, for the script line.
  void WriteDown(HWND window, int line) const;

  std::string path_;
  std::vector<Action> actions_;
  // The first action a dialog's script could not do, reported after the page's action.
  mutable std::optional<Failure> dialogFailure_;
  mutable std::vector<QueuedDialog> queuedDialogs_;
  // The answer actions played, in order: the message boxes take them first to last.
  mutable std::vector<const Action*> answersGiven_;
  mutable DialogWatch* watch_ = nullptr;
  mutable Report::Value dumps_ = Report::Value::array();
};
