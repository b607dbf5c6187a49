#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLWString.h"
#include "ui/controls/basics/GOrientationFeature.h"
#include "ui/controls/finishing/GDuplexFeature.h"
#include "ui/controls/paper/GPaperSizeFeature.h"
#include "ui/controls/preview/PreviewValues.h"
#include "ui/controls/watermarks/GWatermarkFeature.h"
#include "ui/wrappers/GFeature.h"

// What the preview picture shows: reads the layout, finishing and effects choices of the
// settings and the paper sizes in printer dots, and turns the orientation or switches the
// units of the size text when the picture is clicked. It reads and changes orientation,
// duplex, paper size and watermark through those pages' own features.
class GPreviewFeature : public GFeature {
 public:
  // Written 0 by a right click on the picture.
  static constexpr int32_t kRightClickState = 0x40000055;
  // Output accessories that staple on their own when StaplerKind is 1.
  static constexpr const char* kAutoStaplerAccessories[] = {"Stapler/Stacker", "Multi-bin Stapler/Stacker"};

  explicit GPreviewFeature(GUIContext* context);

  int HasChanged();
  // The installed output accessory is a stapler/stacker that staples every job.
  bool HasAutoStapler() const;
  // Reads every value the picture shows.
  void Read(PreviewValues& values);
  // The settings' paper at the settings' orientation in dots at the device resolution
  // (Letter when the size has no medium); 0 by 0 when the device has no media.
  void GetPaperSize(int32_t& width, int32_t& height) const;
  void RefreshResolution();
  int16_t Resolution() const { return resolution_; }

  // Portrait becomes landscape and back; the duplex binding edge keeps its side.
  void TurnOrientation();
  void ToggleUnits() { paper_->ToggleUnits(); }
  void GetSizeText(OLWString& text) { paper_->GetSizeText(text, 1); }

 private:
  // The size of a paper code at an orientation in dots; false when there is none.
  bool MediaSize(int16_t code, int16_t orientation, int32_t& width, int32_t& height) const;
  int32_t LargestExtent() const;
  void ReadWatermark(PreviewWatermark& watermark);
  int16_t NUpValue(const int32_t& id) const;

  std::unique_ptr<GDuplexFeature> duplex_;
  std::unique_ptr<GOrientationFeature> orientation_;
  std::unique_ptr<GPaperSizeFeature> paper_;
  std::unique_ptr<GWatermarkFeature> watermark_;
  int16_t resolution_ = 0;
};
