#pragma once

#include <string>

#include "Report.h"

// `drvhost events PRINTER`: one document printed as an application prints it (create the
// device context, start the document, two pages, end it, delete the context) with every
// document event sent to the printer's module; reports each event's answer, the stamps
// of the DEVMODE copy the module handed out and the job escapes the device context
// recorded, each named and its text or record shown.
class EventsCommand {
 public:
  static Report::Value Run(const std::string& printer);
};
