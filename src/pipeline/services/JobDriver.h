#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"

class GFontDatabase;
class MPersistentObject;

namespace pipeline {

// What the pipeline needs of the print-time job driver that produces a job: the handle
// under which the driver server knows it (a document start saves it and finds the
// driver again by it on restore), what the PJL job header reads of the printer, and the
// job's downloaded-font database, in which restored font proxies find their fonts.
class JobDriver {
 public:
  // The media code of Letter, which the locales of the Americas use.
  static constexpr int16_t kLetterMediaCode = 1;
  // The media code of A4, which every other locale uses.
  static constexpr int16_t kA4MediaCode = 23;

  virtual ~JobDriver() = default;
  virtual uint32_t Handle() const = 0;
  // The printer's configuration attribute set, or null when the driver has none.
  virtual MPersistentObject* GetConfiguration() const { return nullptr; }
  // The media code of the user's locale (Letter or A4).
  virtual int16_t GetDefaultMediaForLocale() const { return kA4MediaCode; }
  // The name of the port the job prints to.
  virtual OLWString PortName() const { return OLWString(); }
  // The job's downloaded-font database, or null when the driver keeps none.
  virtual GFontDatabase* GetFontDatabase() const { return nullptr; }
  // The host application's flag bits (the page-description writers read some of them).
  virtual uint32_t GetApplicationFlags() const { return 0; }
};

}  // namespace pipeline
