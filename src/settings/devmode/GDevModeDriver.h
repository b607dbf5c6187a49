#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GAttributeComposite;
class GResourceMappingList;
class MPersistentObject;

// What a DEVMODE handler asks of the per-printer driver object it serves: the printer's
// names, model and configuration, the host's application flags, the default document
// settings, and the driver's answers about media, sources, resolutions and forms. The
// handler holds a reference; the driver outlives it.
class GDevModeDriver {
 public:
  // A media size in dots at a given resolution.
  struct Extent {
    int32_t width = 0;
    int32_t height = 0;
  };

  virtual ~GDevModeDriver();

  [[nodiscard]] virtual std::u16string GetPrinterName() const = 0;
  [[nodiscard]] virtual std::u16string GetDriverName() const = 0;
  // The model tree (lent); null when the driver has none.
  [[nodiscard]] virtual MPersistentObject* GetModel() = 0;
  // The printer's configuration composite (lent); null when absent.
  [[nodiscard]] virtual MPersistentObject* GetConfiguration() = 0;
  [[nodiscard]] virtual uint32_t GetApplicationFlags() const = 0;
  // 1 colour, 0 monochrome; other answers are passed on.
  [[nodiscard]] virtual int IsColorDevice() = 0;
  // The value of an installed option in the physical settings the printer keeps (as its
  // device sheet stored them); none when the printer keeps no such value.
  [[nodiscard]] virtual std::optional<int16_t> GetInstalledOption(int32_t id) = 0;
  // True when the printer's output chain makes collated copies as whole sets on the host,
  // for a printer without a collation unit.
  [[nodiscard]] virtual bool MakesCollatedSetsOnHost() = 0;
  // A new document settings tree (a copy of the settings template); the caller owns it.
  [[nodiscard]] virtual std::unique_ptr<GAttributeComposite> CreateDocumentSettings() = 0;
  // Carries the linked values of an older settings tree into a newer one.
  virtual void CopyLinkedSettings(MPersistentObject& source, MPersistentObject& destination) = 0;

  [[nodiscard]] virtual bool MediaCodeToPaperId(int16_t mediaCode, int16_t& paperId) = 0;
  [[nodiscard]] virtual bool PaperIdToMediaCode(int16_t paperId, int16_t& mediaCode) = 0;
  // Orientation 0 or 90; flag 1 also requires the size to fit the custom size limits.
  [[nodiscard]] virtual bool MatchMediaSize(int16_t orientation, int16_t paperId, int flag) = 0;
  [[nodiscard]] virtual bool HasMedia(int16_t source) = 0;
  [[nodiscard]] virtual bool IsMappedMediaType(int16_t code) = 0;
  [[nodiscard]] virtual bool SupportsResolution(int16_t x, int16_t y) = 0;
  [[nodiscard]] virtual int16_t GetDefaultMediaForLocale() = 0;
  // The media code the spooler form of a code stands for under the settings.
  [[nodiscard]] virtual int16_t TranslateMediaCode(GAttributeComposite& settings, int16_t mediaCode) = 0;
  // The size of a media of the effective pool (or of the configured pool) at a resolution.
  [[nodiscard]] virtual std::optional<Extent> GetMediaExtent(int16_t mediaCode, int16_t resolutionX,
                                                             int16_t resolutionY, bool configuredPool) = 0;

  // The driver's paper-source and media-type mappings (lent; null when absent).
  [[nodiscard]] virtual GResourceMappingList* GetSourceMappings() = 0;
  [[nodiscard]] virtual GResourceMappingList* GetOptionMappings() = 0;
  // Mappings built from the default settings' media-type list (lent), and the names of
  // that list in the same order.
  [[nodiscard]] virtual GResourceMappingList* BuildOptionMappings() = 0;
  [[nodiscard]] virtual std::vector<std::string> GetDefaultMediaTypeNames() = 0;

  // The spooler's form names in their order.
  [[nodiscard]] virtual std::vector<std::u16string> EnumFormNames() = 0;
  // True when the form (0-based) fits the device and maps to an allowed media.
  [[nodiscard]] virtual bool IsFormSupported(size_t formIndex, int16_t resolutionX, int16_t resolutionY,
                                             int16_t orientation, int fit) = 0;
};
