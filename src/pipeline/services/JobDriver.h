#pragma once

#include <cstdint>

#include "model/colour/GrayConversion.h"
#include "model/values/GPoint.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "pipeline/services/WatermarkDescription.h"

class GCommand;
class GFontDatabase;
class GMedia;
class GRGBColor;
class MPersistentObject;

namespace pipeline {

class ExtensionHooks;
class PortOpener;

// What the pipeline and the writers need of the print-time job driver that produces a
// job: the handle under which the driver server knows it (a document start saves it and
// finds the driver again by it on restore), what the PJL job header reads of the printer,
// the job's downloaded-font database, in which restored font proxies find their fonts,
// the rendering choices the writers follow, and the watermark a filter puts on pages.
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
  // The opener of this job's output channel, or null: the process's installed one serves
  // the job then. Jobs that run at the same time each reach their own output this way.
  virtual PortOpener* GetPortOpener() const { return nullptr; }
  // The job's downloaded-font database, or null when the driver keeps none.
  virtual GFontDatabase* GetFontDatabase() const { return nullptr; }
  // The host application's flag bits (the page-description writers read some of them).
  virtual uint32_t GetApplicationFlags() const { return 0; }
  // Loads the job's downloaded-font database from a font spool file, as a spooled page
  // needs before it is replayed; 1 when it was loaded, or when the driver keeps no
  // database (nothing is read then, as its saves wrote nothing); 0 when the file was
  // refused, or when the database that wrote it is gone. The page fails then.
  virtual int32_t ReloadFontDatabase(const OLWString& /*spoolFile*/) { return 1; }
  // Saves the job's downloaded-font database into a font spool file beside a spooled
  // page; 1 when saved or when the driver keeps no database (nothing is written then), 0
  // when the save failed. The database deletes the files it wrote when it is reset.
  virtual int32_t SaveFontDatabase(const OLWString& /*spoolFile*/) { return 1; }
  // The directory the page filters spool pages into; empty when there is none, and no
  // page can be spooled then.
  virtual OLWString GetSpoolDirectory() const { return OLWString(); }
  // Whether the printer can print both sides of the media type (by name), and of the
  // media size (a custom size's code, with the settings that give its size).
  virtual bool IsDuplexableMedia(const OLCString& /*mediaType*/) const { return true; }
  virtual bool IsDuplexableSize(int16_t /*mediaCode*/, MPersistentObject* /*settings*/) const { return true; }
  // The job-time hooks of the printer's extensions, or null when there are none.
  virtual ExtensionHooks* GetExtensionHooks() const { return nullptr; }

  // --- Rendering choices (those of a job that prints vectors in colour by default) ---
  // The routine that turns a colour into a grey level.
  virtual GrayConversion GetGrayConversion() const { return &GrayFromRGBFixed; }
  // 1 when the job renders as raster (the grey-raster mode only with flag 0).
  virtual int32_t IsRasterMode(int32_t /*flag*/) const { return 0; }
  // Non-zero when the device lays pages out itself.
  virtual int32_t GetDeviceLayoutFlag() const { return 0; }
  // 1 when text prints as black.
  virtual int32_t IsTextAsBlack() const { return 0; }
  // Turns the medium to the rotation when it has another.
  virtual void SetMediaRotation(GMedia& /*media*/, int32_t /*rotation*/) {}
  // The device's colour class for PCL 5 output: 0 a device that prints grey, 1 a colour
  // device that is told to print in grey, 2 any other device.
  virtual int32_t GetDeviceColorClass() const { return 2; }

  // --- The document's watermark ---
  // A handle for drawing the described watermark on pages of the size (width, height in
  // dots); 0 when it cannot be drawn.
  virtual uint32_t CreateWatermarkHandle(const WatermarkDescription& /*description*/, const GPoint& /*pageSize*/) {
    return 0;
  }
  // The watermark as one command for a page (the caller's), or null when there is none.
  virtual GCommand* BuildWatermark(const OLWString& /*text*/, uint32_t /*handle*/, const GPoint& /*pageSize*/,
                                   const GRGBColor& /*color*/, const GMedia* /*pageMedia*/, int32_t /*charSet*/) {
    return nullptr;
  }
  // Lets go of the handle and sets it to 0.
  virtual void ReleaseWatermarkHandle(uint32_t& handle) { handle = 0; }
};

}  // namespace pipeline
