#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"
#include "ui/wrappers/GValueFeature.h"

// The paper source of the page tab shown: InputBin for all or the first pages,
// InputBinRest for the other pages, BackCoverTrayChoice for the back cover. A source may
// also be a paper type (its string id), which selects the printer's choice of tray for
// that type.
class GPaperSourceFeature : public GValueFeature {
 public:
  static constexpr int16_t kAutomatic = 19;
  static constexpr int16_t kFirstTypeId = 11101;
  static constexpr int16_t kLastTypeId = 11143;

  explicit GPaperSourceFeature(GUIContext* context);

  int16_t GetState() override;
  int SetValue(int16_t source) override;
  int HasChanged() override;
  int16_t GetValue() override;

  // The installed input trays in source-list order; false without a bin pool.
  virtual bool EnumSources(std::vector<int16_t>& values, std::vector<OLWString>* names);

 private:
  int16_t PageTab();
};
