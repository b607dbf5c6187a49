#pragma once

#include <string>
#include <vector>

#include "ol/errors/OLError.h"
#include "ol/errors/OLErrorHandler.h"
#include "ol/errors/OLIndexError.h"

namespace ol::test {

// Installs an error handler that returns, recording every error, for the lifetime of
// the object; the previous handler comes back afterwards.
class ErrorRecorder {
 public:
  ErrorRecorder() : previous_(OLSetErrorHandler(&Record)) { Errors().clear(); }
  ~ErrorRecorder() { OLSetErrorHandler(previous_); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  OLErrorHandler Previous() const { return previous_; }

  struct Entry {
    std::string text;
    bool isIndexError;
    bool isLogicError;
  };
  static std::vector<Entry>& Errors() {
    static std::vector<Entry> errors;
    return errors;
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Entry& entry : Errors()) texts.push_back(entry.text);
    return texts;
  }

 private:
  static void Record(const OLError& error) {
    Errors().push_back({error.Text(), dynamic_cast<const OLIndexError*>(&error) != nullptr,
                        dynamic_cast<const OLLogicError*>(&error) != nullptr});
  }

  OLErrorHandler previous_;
};

}  // namespace ol::test
