#pragma once
// What the spooler of the simulated machine holds: installed drivers, printers and the
// forms added to the built-in ones. Plain values, so that a kept machine can save them and
// a load can build a complete new set before it replaces the old one.

#include <string>
#include <vector>

#include "platform/spooler/SpoolerRecords.h"

namespace plat {

struct SpoolerDriver {
  std::u16string name;
  std::u16string environment;
  DWORD version = 3;
  // Full paths of the files in the driver directory.
  std::u16string driverPath;
  std::u16string dataFile;
  std::u16string configFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;
  std::u16string monitorName;
  std::u16string defaultDataType;

  bool operator==(const SpoolerDriver&) const = default;
};

struct SpoolerPrinter {
  std::u16string name;
  // Empty for a printer of this machine; "\\server" for one reached over the network.
  std::u16string serverName;
  std::u16string shareName;
  std::u16string portName;
  std::u16string driverName;
  std::u16string comment;
  std::u16string location;
  std::u16string sepFile;
  std::u16string printProcessor;
  std::u16string datatype;
  std::u16string parameters;
  DWORD attributes = 0;
  DWORD priority = 1;
  DWORD defaultPriority = 0;
  DWORD startTime = 0;
  DWORD untilTime = 0;
  // The printer's default device mode in host form (DevModeBytes); empty when it has none.
  std::vector<BYTE> devMode;
  // The rights the machine's user holds on the printer.
  ACCESS_MASK userRights = PRINTER_ALL_ACCESS;
  // Directory publication: DSPRINT_PUBLISH with the object's GUID text, or DSPRINT_UNPUBLISH.
  DWORD publication = DSPRINT_UNPUBLISH;
  std::u16string objectGuid;

  bool operator==(const SpoolerPrinter&) const = default;
};

struct SpoolerForm {
  DWORD flags = FORM_USER;
  std::u16string name;
  SIZEL size{};
  RECTL imageableArea{};
};

inline bool operator==(const SpoolerForm& a, const SpoolerForm& b) {
  return a.flags == b.flags && a.name == b.name && a.size.cx == b.size.cx &&
         a.size.cy == b.size.cy && a.imageableArea.left == b.imageableArea.left &&
         a.imageableArea.top == b.imageableArea.top &&
         a.imageableArea.right == b.imageableArea.right &&
         a.imageableArea.bottom == b.imageableArea.bottom;
}

struct SpoolerContents {
  std::vector<SpoolerDriver> drivers;
  std::vector<SpoolerPrinter> printers;
  // User and printer forms in the order they were added; the built-in forms come first
  // and are not stored.
  std::vector<SpoolerForm> forms;
};

}  // namespace plat
