#pragma once

#include <string>
#include <vector>

#include "Report.h"
#include "platform/Windows.h"

class DriverModule;

// What a property sheet changed in a DEVMODE: each public field whose value differs, from
// the value before to the one after, each setting of the private part's settings tree that
// differs (as the printer's driver module describes the tree, named as SettingChanges
// names them), and how many bytes of the private part differ.
class DevModeChanges {
 public:
  // Both are whole DEVMODEs (public part, then dmDriverExtra private bytes) of the printer.
  static Report::Value Between(const DriverModule& module, const std::u16string& printer,
                               const std::vector<BYTE>& before, const std::vector<BYTE>& after);
};
