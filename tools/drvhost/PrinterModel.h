#pragma once

#include <string>

#include "Report.h"

// What a driver data file says about the printer: the model's name and the installed
// options of its device configuration (memory, duplex unit, disk, trays and bins).
class PrinterModel {
 public:
  // Reads the data file at the Windows path; a file the driver would refuse is a HostFailure.
  explicit PrinterModel(const std::u16string& dataFile);

  const std::string& Name() const { return name_; }
  // Each option by its attribute name with its value.
  const Report::Value& InstalledOptions() const { return options_; }

 private:
  std::string name_;
  Report::Value options_ = Report::Value::object();
};
