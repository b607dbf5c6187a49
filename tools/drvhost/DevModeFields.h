#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"

class DriverModule;

// A DEVMODE as the host shows and changes it: the public fields by their names, the private
// part's header (the driver's layout, or the reset block some callers get), field by field.
class DevModeFields {
 public:
  // Every public field with its value, the fields dmFields names, then the private part.
  // Only the bytes the record declares (dmSize + dmDriverExtra) are read; a record shorter
  // than that is a HostFailure.
  static Report::Value Describe(const std::vector<uint8_t>& devMode);
  // Reads a change of one public field, "name=value" (the name with or without its "dm"
  // prefix, letter case ignored), as Set reads it: an unknown or unsettable field, or a
  // value the field cannot take, is a UsageError.
  static void CheckChange(const std::string& assignment);
  // Sets one public field from "name=value" and flags it in dmFields; a change CheckChange
  // refuses is a UsageError, a field past the record's dmSize a HostFailure.
  static void Set(std::vector<uint8_t>& devMode, const std::string& assignment);
  // The settings tree of the DEVMODE's private part as the printer's driver module decodes
  // it (KZDrv_DescribeDevMode), one object a line; empty when it holds none of the driver's.
  static Report::Value Settings(const DriverModule& module, const std::u16string& printer,
                                const std::vector<uint8_t>& devMode);
  // Adds to the report, when the printer's driver takes no settings from the DEVMODE's
  // private part (and prints with the printer's own in their place), that it does not and
  // why, as the driver module says (KZDrv_WhyDevModePrivatePartIsNotTaken).
  static void NoteUntakenPrivatePart(const DriverModule& module, const std::u16string& printer,
                                     const std::vector<uint8_t>& devMode, Report::Value& report);
  // The value of one public field as Describe shows it (null past the record's dmSize).
  static Report::Value ValueOf(const std::vector<uint8_t>& devMode, const std::string& name);

  // The DEVMODE record of a DEVMODE file's bytes (read once by the run: CommandInputs), as
  // every command takes one: the bytes the record declares (dmSize + dmDriverExtra). Bytes
  // too short for a DEVMODE's header or for the sizes it declares, or holding more than
  // they declare, are a HostFailure naming `path`, the file they were read from.
  static std::vector<uint8_t> RecordOf(std::vector<uint8_t> bytes, const std::string& path);
  // Replaces the file whole (a failed write leaves what it held); a file that cannot be
  // written is a HostFailure.
  static void WriteFile(const std::string& path, const std::vector<uint8_t>& devMode);
};
