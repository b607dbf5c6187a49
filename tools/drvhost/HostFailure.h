#pragma once

#include <stdexcept>
#include <string>

// A step of the host that could not be done: what was being done, where (the file,
// printer, module or entry point concerned) and why. Commands throw it; the program
// prints its message and ends with a non-zero status.
class HostFailure : public std::runtime_error {
 public:
  HostFailure(std::string what, std::string where, std::string why);

  const std::string& What() const { return what_; }
  const std::string& Where() const { return where_; }
  const std::string& Why() const { return why_; }

 private:
  std::string what_;
  std::string where_;
  std::string why_;
};
