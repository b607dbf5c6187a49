#pragma once

#include <string>

namespace printside {

// What a print job needs of the process while it lives, made where nothing is installed
// yet and taken down again at its end in the reverse order: the Windows NT services
// factory of the print side (PrintOSFactory, with the locks and the job-driver directory
// it brings), the font sources and the driver server. What was installed before stays.
// A services factory of another kind makes no print-side job drivers: the session then
// reports a problem and does nothing.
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
  bool madeFactory_ = false;
  bool madeFontSources_ = false;
  bool madeServer_ = false;
};

}  // namespace printside
