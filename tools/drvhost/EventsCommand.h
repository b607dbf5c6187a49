#pragma once

#include <string>

#include "Report.h"

// `drvhost events PRINTER [--pages N]`: one document printed as an application prints it
// (create the device context, start the document, its pages, end it, delete the context)
// with every document event sent to the printer's module; reports each event's answer, the
// stamps of the DEVMODE copy the module handed out and the job escapes the device context
// recorded, each named and its text or record shown, and the manual-duplex prompt when the
// module showed it.
class EventsCommand {
 public:
  static constexpr int kDefaultPages = 2;

  static Report::Value Run(const std::string& printer, int pages = kDefaultPages);
};
