#pragma once
// Jobs for the geometric page filters: media, settings states, the commands of a job,
// a job driver that turns media, and the commands a filter hands back, flattened.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"

class GPeripheral;
class GState;

namespace pipeline::test {

// A medium of the size with the printable area at the origin and of the extent.
GMedia Media(GPoint size, GPoint origin, GPoint extent, int16_t code = 23, const char* mediaType = nullptr);
// A medium with the same margin on all four sides.
GMedia MediaWithMargin(int16_t width, int16_t height, int16_t margin, int16_t code = 23);

// Turns the medium as the printer does: size, extent and origin trade their axes at a
// quarter turn.
void TurnMedia(GMedia& media, int32_t rotation);

// A job driver that turns media as the printer's does (size, extent and origin trade
// their axes at a quarter turn) and may lay pages out itself.
class TurningJobDriver : public FakeJobDriver {
 public:
  TurningJobDriver() : FakeJobDriver(7) {}
  void SetMediaRotation(GMedia& media, int32_t rotation) override;
  int32_t GetDeviceLayoutFlag() const override { return deviceLayout; }
  int32_t deviceLayout = 0;
  int turns = 0;
};

using Values = std::initializer_list<std::pair<int32_t, int16_t>>;

// A state of the id holding a value attribute for each (id, value).
GState* NewState(int32_t id, Values values = {});
// A page state with the values and a copy of the medium.
GState* NewPageState(const GMedia& media, Values values = {});

GCommandRef DocumentStart(JobDriver* driver, GState* state);
GCommandRef PageStart(GState* state);
GCommandRef PageEnd();
GCommandRef DocumentEnd();
// A rectangle whose graphic state holds the transform (none when null).
GCommandRef Graphic(const GTransformAttribute* transform);

// What the peripheral answers for the command: the command, or the children of the
// composite it became, in order.
std::vector<GCommandRef> Put(GPeripheral& peripheral, const GCommandRef& command);
// A short name for each command: "start", "end", "null", "rect", "docstart", "docend",
// "flush".
std::string Names(const std::vector<GCommandRef>& commands);
// The first transform of the command's state, or the identity when it has none.
GTransformAttribute TransformOf(const GCommandRef& command);
bool HasTransform(const GCommandRef& command);
const GMedia* PageMediaOf(const GCommandRef& command);
int32_t ValueOf(const GCommandRef& command, int32_t id, int32_t missing = -1);

GTransformAttribute Transform(int16_t angle, GPoint translation, float scale);
// Whether the transform has exactly the angle, translation and (equal) scales.
::testing::AssertionResult IsTransform(const GTransformAttribute& transform, int16_t angle, GPoint translation,
                                       float scale);

}  // namespace pipeline::test
