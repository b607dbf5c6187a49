#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/spooler/SpoolerContents.h"

namespace plat {

// The spooler's contents as bytes, for a kept machine.
//
// Layout (version 1). Numbers are 32-bit little-endian; a text is its length in UTF-16
// units and the units, each 16-bit little-endian; a block is a 32-bit length and bytes.
//
//   file    := "PSPL" version(=1) driverCount driver* printerCount printer* formCount form*
//   driver  := name environment version driverPath dataFile configFile helpFile
//              dependentCount dependentFile* monitorName defaultDataType
//   printer := name serverName shareName portName driverName comment location sepFile
//              printProcessor datatype parameters attributes priority defaultPriority
//              startTime untilTime userRights publication objectGuid devMode(block)
//   form    := flags name cx cy left top right bottom        (signed numbers)
//
// The device mode block is empty or the record in DevModeBytes' little-endian form.
// A loader accepts only what the spooler calls could have made: valid and unique names,
// this machine's environment, versions 2 and 3, printers on installed drivers with a
// port, network printers named after their server, well-formed device modes, user and
// printer forms with valid geometry whose names no other form has, and no bytes after
// the last form.
class SpoolerFile {
 public:
  static std::vector<uint8_t> Encode(const SpoolerContents& contents);
  [[nodiscard]] static std::optional<SpoolerContents> Decode(std::span<const uint8_t> bytes);
};

}  // namespace plat
