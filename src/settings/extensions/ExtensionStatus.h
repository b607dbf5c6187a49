#pragma once

#include <cstdint>

// The 16-bit results of the extension interfaces: what add-on extensions, their
// installers and the driver's own callbacks answer each other. Extension modules are
// written against these numbers, so they never change.
enum ExtensionStatus : uint16_t {
  kExtensionOk = 0,
  // No context, no value, the module or its entry point is missing, or the settings entry
  // was not found.
  kExtensionNoValue = 1,
  // The caller's buffer is shorter than the settings (the first part was copied).
  kExtensionBufferShort = 2,
  kExtensionUnknownValueId = 3,
  // The value is not available while a property sheet is open.
  kExtensionNotInSheet = 4,
  kExtensionNotSupported = 5,
  kExtensionTrayMapsMissing = 7,
  kExtensionBinMapMissing = 8,
  kExtensionListFull = 9,
  // No settings stored for the extension, or the extension to remove is not registered.
  kExtensionNotFound = 10,
  // The caller's buffer is longer than the settings.
  kExtensionBufferLong = 11,
  kExtensionAlreadyRegistered = 13,
  kExtensionDescriptorIncomplete = 14,
  kExtensionSettingsTooLong = 15,
  // The extension handed over data that cannot be taken: a null list or name, a negative
  // count, or trays and bins that would take the place of the printer's own.
  kExtensionDataRefused = 16,
};
