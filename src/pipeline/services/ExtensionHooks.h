#pragma once

#include <cstdint>

class GCommand;

namespace pipeline {

// The job-time hooks of a printer's add-on extensions, as the hook filters call them. The
// page hooks answer the command to pass on in place of the one given: the same command
// when no extension added anything, else a new command composite holding it with the
// extensions' pass-through data (unheld). `secondFilter` 0 is the first hook filter's
// call, 1 the second's.
class ExtensionHooks {
 public:
  virtual ~ExtensionHooks() = default;
  virtual void OnDocumentStart(GCommand* command) = 0;
  virtual void OnDocumentEnd(GCommand* command) = 0;
  [[nodiscard]] virtual GCommand* OnPageStart(GCommand* command, int32_t secondFilter) = 0;
  [[nodiscard]] virtual GCommand* OnPageEnd(GCommand* command, int32_t secondFilter) = 0;
};

}  // namespace pipeline
