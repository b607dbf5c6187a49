#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Report.h"

// Watches the modal dialogs the machine runs while a sheet is open. A dialog that no
// script played was closed by the host, as a user pressing Escape would; the report
// names each such dialog with the script line whose action opened it.
class DialogWatch {
 public:
  DialogWatch();

  // The dialogs closed unplayed since the last call (as DialogScripts keys them, "#5000"),
  // noted as opened by the action of `line` (0: by no action of the script).
  std::vector<std::string> Take(int line, const std::string& action);
  // {"dialogs closed unplayed": [{"dialog", "line", "action"}, ...]}, or nothing when
  // every dialog shown was played.
  void AddTo(Report::Value& result) const;

 private:
  size_t seen_;
  Report::Value closed_;
};
