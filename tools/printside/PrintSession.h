#pragma once

#include <string>

namespace printside {

// What print jobs need of the process while any of them lives: the Windows NT services
// factory of the print side (PrintOSFactory, with the locks and the job-driver directory
// it brings), the font sources and the driver server. Sessions of jobs that run at the
// same time share one set: the first session makes what is not installed yet, the last
// one to end takes down what the sessions made, in the reverse order, so that no job
// loses the services under another. What was installed before stays. A services factory
// of another kind makes no print-side job drivers: the sessions then report a problem
// and make nothing.
class PrintSession {
 public:
  PrintSession();
  ~PrintSession();
  PrintSession(const PrintSession&) = delete;
  PrintSession& operator=(const PrintSession&) = delete;

  // Empty when jobs can be printed; else why not.
  const std::string& Problem() const { return problem_; }

 private:
  std::string problem_;
};

}  // namespace printside
