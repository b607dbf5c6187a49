#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostFailure.h"

// What a run of the host found: one result per command, in the order they ran, and the
// failure that ended the run, if any. Printed as short readable text or as JSON.
class Report {
 public:
  using Value = nlohmann::ordered_json;

  // Adds the result of one command; the value is an object of named findings.
  void Add(const std::string& command, Value result);
  void Fail(const HostFailure& failure);
  // The one line that ends the report (after the results), saying how the run went.
  void Conclude(const std::string& line, bool asExpected);

  // The commands whose results hold an answer that reports a failure (one shown with its
  // last error), each once, in the order they ran.
  std::vector<std::string> CommandsWithFailedAnswers() const;

  bool Failed() const { return failure_.has_value(); }
  const std::optional<HostFailure>& Failure() const { return failure_; }

  // The results on `out`, the failure on `errors`.
  void PrintText(std::ostream& out, std::ostream& errors) const;
  void PrintJson(std::ostream& out) const;
  // As JSON on `out`, or as text.
  void Print(bool json, std::ostream& out, std::ostream& errors) const;

 private:
  Value results_ = Value::array();
  std::optional<HostFailure> failure_;
  std::optional<std::pair<std::string, bool>> conclusion_;
};
