#pragma once
// What the marking filters' tests share: a job driver that draws watermarks as marker
// commands, builders of job and page states, and a flat description of the commands a
// filter hands on.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/colour/GRGBColor.h"
#include "model/media/GMedia.h"
#include "model/values/GPoint.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/services/WatermarkDescription.h"

class GPeripheral;

namespace pipeline::test {

inline constexpr uint16_t kWatermarkMarkerClassId = 0x7ED3;

// The watermark as the fake job driver builds it: executing it notes "Watermark" in the
// log it was given.
class WatermarkMarker : public GCommand {
 public:
  static constexpr uint16_t kClassId = kWatermarkMarkerClassId;
  explicit WatermarkMarker(std::vector<std::string>* log = nullptr) : log_(log) {}
  WatermarkMarker* CreateSameKind() const override { return new WatermarkMarker(); }
  WatermarkMarker* CreateCopy() const override { return new WatermarkMarker(*this); }
  uint16_t ClassId() const override { return kClassId; }
  uint16_t Execute(GPeripheral*) override {
    if (log_ != nullptr) log_->push_back("Watermark");
    return 0;
  }

 private:
  std::vector<std::string>* log_;
};

// Hands out `handle` for every description (0: none), builds a marker per page unless
// `buildsNothing`, and remembers what it was asked.
class WatermarkJobDriver : public FakeJobDriver {
 public:
  explicit WatermarkJobDriver(uint32_t driverHandle = 5) : FakeJobDriver(driverHandle) {}
  int32_t IsTextAsBlack() const override { return textAsBlack; }
  uint32_t CreateWatermarkHandle(const WatermarkDescription& description, const GPoint& pageSize) override {
    descriptions.push_back(description);
    pageSizes.push_back(pageSize);
    return handle;
  }
  GCommand* BuildWatermark(const OLWString& text, uint32_t built, const GPoint&, const GRGBColor& color,
                           const GMedia* media, int32_t) override {
    builds.push_back(text);
    colors.push_back(color);
    buildMedia.push_back(media);
    builtHandles.push_back(built);
    return buildsNothing ? nullptr : new WatermarkMarker(log);
  }
  void ReleaseWatermarkHandle(uint32_t& released) override {
    ++releases;
    released = 0;
  }

  int32_t textAsBlack = 0;
  uint32_t handle = 1;
  bool buildsNothing = false;
  std::vector<std::string>* log = nullptr;
  std::vector<WatermarkDescription> descriptions;
  std::vector<GPoint> pageSizes;
  std::vector<OLWString> builds;
  std::vector<uint32_t> builtHandles;
  std::vector<GRGBColor> colors;
  std::vector<const GMedia*> buildMedia;
  int releases = 0;
};

// A new medium of the page with the media code, media type and resolution.
GMedia* PageMedia(int16_t code, const char* mediaType, uint16_t resolution = 600);
// A new state of the id holding value attributes of the given ids.
MPersistentObject* StateWith(int32_t stateId, std::initializer_list<std::pair<int32_t, int16_t>> values);
// Puts a value attribute, or a string attribute, into the state.
void PutValue(MPersistentObject* state, int32_t id, int16_t value);
void PutText(MPersistentObject* state, int32_t id, const char* text);

// The commands a filter handed on, a composite's children in order: "PageStart",
// "PageEnd", "DocumentEnd", "Watermark", "NoCommand", "Rectangle", ... with what the
// describer adds for each.
using CommandDescriber = std::string (*)(GCommand& command);
std::vector<std::string> Flatten(const GCommandRef& command, CommandDescriber describe = nullptr);
std::string CommandName(const GCommand& command);

}  // namespace pipeline::test
