/*
 * Joins a combo box to the raster compression feature: the list is filled on attach, set from the
 * feature by ShowValue and written back by OnCommand.
 */
#pragma once

#include <memory>

#include "ui/controls/quality/GRasterCompressionFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Raster Compression" list of the PCL XL details.
class GRasterCompressionWrapper : public GControlWrapper {
 public:
  static constexpr int kLabel = 9033;
  static constexpr int kList = 9034;

  explicit GRasterCompressionWrapper(std::unique_ptr<GRasterCompressionFeature> feature);

  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override {}

 private:
  // The cast holds because the constructor accepts no other feature type.
  GRasterCompressionFeature& Compression() const { return static_cast<GRasterCompressionFeature&>(*Feature()); }

  GComboBox list_;
};
