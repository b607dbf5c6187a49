#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "model/media/GResourceMappingList.h"
#include "settings/devmode/GDevModeDriver.h"

namespace devmode::test {

// A driver double over a small model: a configuration with colour, a mopier, ICM, four
// orientations, two resolutions, copies and duplex limits and a media-type map; document
// settings holding every attribute the public fields reach; four paper sizes, four
// sources, two media types and nine spooler forms. Tests change the trees and answers.
class FakeDevModeDriver : public GDevModeDriver {
 public:
  FakeDevModeDriver();
  ~FakeDevModeDriver() override;

  std::u16string GetPrinterName() const override { return printerName; }
  std::u16string GetDriverName() const override { return driverName; }
  MPersistentObject* GetModel() override { return model.get(); }
  MPersistentObject* GetConfiguration() override { return configuration.get(); }
  uint32_t GetApplicationFlags() const override { return applicationFlags; }
  int IsColorDevice() override { return colorDevice; }
  std::optional<int16_t> GetInstalledOption(int32_t id) override;
  bool MakesCollatedSetsOnHost() override { return hostMakesSets; }
  std::unique_ptr<GAttributeComposite> CreateDocumentSettings() override;
  void CopyLinkedSettings(MPersistentObject& source, MPersistentObject& destination) override;
  bool MediaCodeToPaperId(int16_t mediaCode, int16_t& paperId) override;
  bool PaperIdToMediaCode(int16_t paperId, int16_t& mediaCode) override;
  bool MatchMediaSize(int16_t orientation, int16_t paperId, int flag) override;
  bool HasMedia(int16_t source) override;
  bool IsMappedMediaType(int16_t code) override;
  bool SupportsResolution(int16_t x, int16_t y) override;
  int16_t GetDefaultMediaForLocale() override { return 1; }
  int16_t TranslateMediaCode(GAttributeComposite& settings, int16_t mediaCode) override;
  std::optional<Extent> GetMediaExtent(int16_t mediaCode, int16_t resolutionX, int16_t resolutionY,
                                       bool configuredPool) override;
  GResourceMappingList* GetSourceMappings() override { return &sources; }
  GResourceMappingList* GetOptionMappings() override { return &options; }
  GResourceMappingList* BuildOptionMappings() override { return &builtOptions; }
  std::vector<std::string> GetDefaultMediaTypeNames() override { return {"Plain", "Labels", "Glossy"}; }
  std::vector<std::u16string> EnumFormNames() override { return forms; }
  bool IsFormSupported(size_t formIndex, int16_t resolutionX, int16_t resolutionY, int16_t orientation, int fit) override;

  // The settings template CreateDocumentSettings copies, and the compact-format flag.
  std::unique_ptr<GAttributeComposite> settingsTemplate;
  std::unique_ptr<MPersistentObject> model;
  std::unique_ptr<MPersistentObject> configuration;
  GResourceMappingList sources;
  GResourceMappingList options;
  GResourceMappingList builtOptions;
  std::vector<std::u16string> forms;
  std::u16string printerName = u"Z410 Office";
  std::u16string driverName = u"Z410 Series PCL 6";
  uint32_t applicationFlags = 0;
  int colorDevice = 1;
  // The installed options the printer's physical settings keep, by id (none at first).
  std::map<int32_t, int16_t> installedOptions;
  // Whether the output chain makes collated sets on the host (not at first).
  bool hostMakesSets = false;
  // Ids CopyLinkedSettings carries over.
  std::vector<int32_t> linkedIds;
};

}  // namespace devmode::test
