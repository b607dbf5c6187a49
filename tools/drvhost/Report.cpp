#include "Report.h"

#include <ostream>
#include <utility>

#include "platform/text/EchoedText.h"

namespace {

std::string Scalar(const Report::Value& value) {
  if (value.is_string()) return plat::ShownText(value.get<std::string>());
  if (value.is_null()) return "(none)";
  return value.dump();
}

bool IsScalar(const Report::Value& value) { return !value.is_object() && !value.is_array(); }

void PrintValue(std::ostream& out, const Report::Value& value, int indent);

void PrintNamed(std::ostream& out, const std::string& name, const Report::Value& value, int indent) {
  out << std::string(indent, ' ') << plat::ShownText(name) << ':';
  if (IsScalar(value)) {
    out << ' ' << Scalar(value) << '\n';
    return;
  }
  if (value.empty()) {
    out << " (none)\n";
    return;
  }
  out << '\n';
  PrintValue(out, value, indent + 2);
}

void PrintValue(std::ostream& out, const Report::Value& value, int indent) {
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) PrintNamed(out, name, member, indent);
    return;
  }
  for (const Report::Value& item : value) {
    if (IsScalar(item)) {
      out << std::string(indent, ' ') << "- " << Scalar(item) << '\n';
    } else {
      out << std::string(indent, ' ') << "-\n";
      PrintValue(out, item, indent + 2);
    }
  }
}

// True when the value, or any object inside it, shows a last error.
bool HoldsFailedAnswer(const Report::Value& value) {
  if (value.is_object() && value.contains("last error")) return true;
  if (value.is_object() || value.is_array()) {
    for (const Report::Value& member : value) {
      if (HoldsFailedAnswer(member)) return true;
    }
  }
  return false;
}

}  // namespace

void Report::Add(const std::string& command, Value result) {
  Value entry = Value::object();
  entry["command"] = command;
  entry["result"] = std::move(result);
  results_.push_back(std::move(entry));
}

// A failure names what the user gave (a path, a printer, a value) as given: it is shown,
// in text and in JSON alike, by the report's one rule for such bytes.
void Report::Fail(const HostFailure& failure) {
  failure_ = HostFailure(plat::ShownText(failure.What()), plat::ShownText(failure.Where()),
                         plat::ShownText(failure.Why()));
}

void Report::Conclude(const std::string& line, bool asExpected) { conclusion_ = std::make_pair(line, asExpected); }

std::vector<std::string> Report::CommandsWithFailedAnswers() const {
  std::vector<std::string> commands;
  for (const Value& entry : results_) {
    const std::string command = entry["command"].get<std::string>();
    if (HoldsFailedAnswer(entry["result"]) && (commands.empty() || commands.back() != command)) commands.push_back(command);
  }
  return commands;
}

void Report::PrintText(std::ostream& out, std::ostream& errors) const {
  for (const Value& entry : results_) {
    out << plat::ShownText(entry["command"].get<std::string>()) << '\n';
    PrintValue(out, entry["result"], 2);
  }
  if (conclusion_) out << plat::ShownText(conclusion_->first) << '\n';
  if (failure_) {
    errors << "drvhost: FAILED: " << failure_->What() << '\n'
        << "  where: " << failure_->Where() << '\n'
        << "  why:   " << failure_->Why() << '\n';
  }
}

void Report::PrintJson(std::ostream& out) const {
  Value document = Value::object();
  document["ok"] = !failure_.has_value();
  document["results"] = results_;
  if (conclusion_) document["conclusion"] = {{"line", conclusion_->first}, {"as expected", conclusion_->second}};
  if (failure_) {
    document["failure"] = {{"what", failure_->What()}, {"where", failure_->Where()}, {"why", failure_->Why()}};
  }
  // A text the host took from outside (a file, a module's answer) that is not UTF-8 is
  // printed with its bad bytes replaced, not refused.
  out << document.dump(2, ' ', false, Value::error_handler_t::replace) << '\n';
}

void Report::Print(bool json, std::ostream& out, std::ostream& errors) const {
  if (json) {
    PrintJson(out);
  } else {
    PrintText(out, errors);
  }
}
