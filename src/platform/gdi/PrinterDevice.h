#pragma once

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/spooler/DevMode.h"

namespace plat {

// The printer behind a printer device context: its capabilities, worked out from the
// DEVMODE the context was made with, and the log of every call made on the context.
class PrinterDevice {
 public:
  // The unprintable border on every side of the page, as a fraction of an inch.
  static constexpr int kMarginPerInch = 6;

  PrinterDevice(std::u16string name, const DEVMODEW& devMode);

  const std::u16string& Name() const { return name_; }
  int Caps(int index) const;

  void Record(std::string line) { log_.push_back(std::move(line)); }
  const std::vector<std::string>& Log() const { return log_; }

 private:
  std::u16string name_;
  int dpiX_;
  int dpiY_;
  int physicalWidth_;
  int physicalHeight_;
  int bitsPixel_;
  std::vector<std::string> log_;
};

}  // namespace plat
