#pragma once

#include <string>
#include <vector>

#include "ol/OLError.h"
#include "ol/OLErrorHandler.h"

namespace ol::test {

// Installs an error handler that records every library error and returns, so that a
// test can see what was raised and that the code after the raise stays in bounds.
// The previous handler comes back when the recorder goes.
class ErrorRecorder {
 public:
  ErrorRecorder() : previous_(OLSetErrorHandler(&Record)) { Texts().clear(); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;
  ~ErrorRecorder() { OLSetErrorHandler(previous_); }

  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static void Record(const OLError& error) { Texts().emplace_back(error.Text()); }

  OLErrorHandler previous_;
};

}  // namespace ol::test
