#pragma once

#include <memory>

#include "model/media/GResourceMappingList.h"
#include "settings/devmode/GDevModeDriver.h"

class GNTDriver;

// The per-printer driver object as its DEVMODE handler sees it: each question of the
// handler answered by the driver's own services on media, sources, resolutions and forms.
// Made and owned by the driver's Windows NT layer; it outlives the handlers it serves.
class GNTDevModeDriver : public GDevModeDriver {
 public:
  // The resolution media sizes are matched at when the driver has no DEVMODE yet.
  static constexpr int16_t kDefaultResolution = 600;

  explicit GNTDevModeDriver(GNTDriver& driver);
  ~GNTDevModeDriver() override;
  GNTDevModeDriver(const GNTDevModeDriver&) = delete;
  GNTDevModeDriver& operator=(const GNTDevModeDriver&) = delete;

  std::u16string GetPrinterName() const override;
  std::u16string GetDriverName() const override;
  // The printer's configuration: the tree where the model keeps its default settings,
  // whose flags say how settings are packed.
  MPersistentObject* GetModel() override;
  MPersistentObject* GetConfiguration() override;
  uint32_t GetApplicationFlags() const override;
  int IsColorDevice() override;
  std::optional<int16_t> GetInstalledOption(int32_t id) override;
  bool MakesCollatedSetsOnHost() override;
  std::unique_ptr<GAttributeComposite> CreateDocumentSettings() override;
  void CopyLinkedSettings(MPersistentObject& source, MPersistentObject& destination) override;

  bool MediaCodeToPaperId(int16_t mediaCode, int16_t& paperId) override;
  bool PaperIdToMediaCode(int16_t paperId, int16_t& mediaCode) override;
  bool MatchMediaSize(int16_t orientation, int16_t paperId, int flag) override;
  bool HasMedia(int16_t source) override;
  bool IsMappedMediaType(int16_t code) override;
  bool SupportsResolution(int16_t x, int16_t y) override;
  int16_t GetDefaultMediaForLocale() override;
  int16_t TranslateMediaCode(GAttributeComposite& settings, int16_t mediaCode) override;
  std::optional<Extent> GetMediaExtent(int16_t mediaCode, int16_t resolutionX, int16_t resolutionY,
                                       bool configuredPool) override;

  GResourceMappingList* GetSourceMappings() override;
  GResourceMappingList* GetOptionMappings() override;
  GResourceMappingList* BuildOptionMappings() override;
  std::vector<std::string> GetDefaultMediaTypeNames() override;

  // The forms of the printer's spooler, in the spooler's order.
  std::vector<std::u16string> EnumFormNames() override;
  // A form the driver maps to a paper number whose size the device takes.
  bool IsFormSupported(size_t formIndex, int16_t resolutionX, int16_t resolutionY, int16_t orientation,
                       int fit) override;

 private:
  GNTDriver& driver_;
  GResourceMappingList builtOptions_;
};
