/*
 * Builds the inputs of the geometry filter tests and takes their results apart. Media and values
 * go into states, states into document and page starts, and Put sends a command through a filter
 * and flattens the answer into a list. The query functions then read transforms, media and values
 * from the states of the listed commands. Commands are held by counted references throughout,
 * while states are returned as plain pointers for the caller to hand on or own.
 */
#include "GeometryFixture.h"

#include <algorithm>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/graphics/GGraphicBundle.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/pjl/PJLJobContext.h"

namespace pipeline::test {

GMedia Media(GPoint size, GPoint origin, GPoint extent, int16_t code, const char* mediaType) {
  // The constructor takes the extent before the origin, the reverse of this function's parameters.
  // The medium is filed under the page media id, which is how PageMediaOf finds it again.
  return GMedia("paper", size, extent, origin, 0, code, 600, 600, attr::kPageMedia, 0, nullptr, mediaType);
}

GMedia MediaWithMargin(int16_t width, int16_t height, int16_t margin, int16_t code) {
  return Media(GPoint(width, height), GPoint(margin, margin),
               GPoint(static_cast<int16_t>(width - 2 * margin), static_cast<int16_t>(height - 2 * margin)), code);
}

void TurnMedia(GMedia& media, int32_t rotation) {
  // Only the difference between the rotations counts: from 90 to 270 is a half turn and keeps the
  // axes, from 0 to 270 is a quarter turn and swaps them.
  const bool quarter = (media.Rotation() - rotation) % 180 != 0;
  // The origin is swapped like the sizes and not moved to another corner, so near margins stay
  // near margins: (100, 120) becomes (120, 100).
  auto turned = [quarter](GPoint p) { return quarter ? GPoint(p.y, p.x) : p; };
  GMedia result(media.Name().Data(), turned(media.Size()), turned(media.PrintableExtent()),
                turned(media.PrintableOrigin()), rotation, media.MediaCode(), media.XResolution(),
                media.YResolution(), media.Id(), media.AuxCode(), media.AuxName().Data(), media.MediaType().Data());
  media = result;
}

void TurningJobDriver::SetMediaRotation(GMedia& media, int32_t rotation) {
  // A medium that already has the rotation is left alone and not counted, so turns tells how often
  // a medium really changed.
  if (media.Rotation() == rotation) return;
  ++turns;
  TurnMedia(media, rotation);
}

GState* NewState(int32_t id, Values values) {
  auto* state = new GState(id);
  // A pair holds the id first, the attribute's constructor takes the value first.
  for (const auto& [valueId, value] : values) state->Add(new GValueAttribute(value, valueId));
  return state;
}

GState* NewPageState(const GMedia& media, Values values) {
  GState* state = NewState(GPeripheral::kPageStateId, values);
  // The state gets its own copy, so one medium can serve several pages and may be a temporary.
  state->Add(new GMedia(media));
  return state;
}

GCommandRef DocumentStart(JobDriver* driver, GState* state) {
  return GCommandRef(new GDocumentStart(OLWString(u"doc"), OLCString("job"), OLWString(u"out"), driver, state, 0));
}

GCommandRef PageStart(GState* state) { return GCommandRef(new GPageStart(state, 0)); }
GCommandRef PageEnd() { return GCommandRef(new GPageEnd(0)); }
GCommandRef DocumentEnd() { return GCommandRef(new GDocumentEnd(0)); }

GCommandRef Graphic(const GTransformAttribute* transform) {
  auto* bundle = new GGraphicBundle();
  // Copied to the heap, so the caller may pass a local transform. Without one the bundle stays
  // empty, which differs from holding the identity.
  if (transform != nullptr) bundle->Add(new GTransformAttribute(*transform));
  return GCommandRef(new GRectangleGraphic(GRect{0, 0, 10, 10}, bundle, 0));
}

std::vector<GCommandRef> Put(GPeripheral& peripheral, const GCommandRef& command) {
  // The caller's reference keeps the command alive during the call, and this one holds the answer,
  // which may be the same object.
  GCommandRef result(peripheral.PutCommand(command.Get()));
  std::vector<GCommandRef> out;
  if (result && result->AsComposite() != nullptr) {
    // The list takes its own references to the children, so they outlive the composite, which may
    // be released on return.
    std::unique_ptr<MCountedPtrIterator> children(result->NewIterator());
    while (children->Advance()) out.emplace_back(static_cast<GCommand*>(children->Current()));
  } else {
    // A null answer also becomes one entry, so index 0 is valid after any call that gave no
    // composite. Such an empty entry must not reach Names, which dereferences each one.
    out.push_back(result);
  }
  return out;
}

std::string Names(const std::vector<GCommandRef>& commands) {
  std::string names;
  for (const GCommandRef& command : commands) {
    if (!names.empty()) names += ' ';
    // The class ids are written out as numbers, so a changed id shows up in the tests as a bare
    // number instead of a name.
    switch (command->ClassId()) {
      case 705: names += "docstart"; break;
      case 706: names += "docend"; break;
      case 709: names += "start"; break;
      case 710: names += "end"; break;
      case 712: names += "null"; break;
      case 659: names += "rect"; break;
      case 718: names += "flush"; break;
      default: names += std::to_string(command->ClassId()); break;
    }
  }
  return names;
}

bool HasTransform(const GCommandRef& command) {
  MPersistentObject* state = command->GetState();
  // Tells a command without a transform from one that holds the identity, which TransformOf cannot
  // do.
  return state != nullptr && state->FindByClassId(GTransformAttribute::kClassId) != nullptr;
}

GTransformAttribute TransformOf(const GCommandRef& command) {
  MPersistentObject* state = command->GetState();
  auto* found = state == nullptr ? nullptr : dynamic_cast<GTransformAttribute*>(
                                                 state->FindByClassId(GTransformAttribute::kClassId));
  // A copy is returned, so the result stays valid after the command is gone.
  return found == nullptr ? GTransformAttribute() : *found;
}

const GMedia* PageMediaOf(const GCommandRef& command) {
  MPersistentObject* state = command->GetState();
  // The medium is not copied: the pointer is good only as long as the command and its state live.
  return state == nullptr ? nullptr : dynamic_cast<const GMedia*>(state->FindById(attr::kPageMedia));
}

int32_t ValueOf(const GCommandRef& command, int32_t id, int32_t missing) {
  MPersistentObject* state = command->GetState();
  // The fallback covers both a command without a state and a state without a number under the id,
  // so pick one that cannot be a real value.
  return state == nullptr ? missing : AttributeAccess::Number(state, id).value_or(missing);
}

GTransformAttribute Transform(int16_t angle, GPoint translation, float scale) {
  return GTransformAttribute(angle, translation, {scale, scale});
}

::testing::AssertionResult IsTransform(const GTransformAttribute& transform, int16_t angle, GPoint translation,
                                       float scale) {
  GPoint offset;
  GTransformAttribute::ScalePair scales;
  transform.Translation(offset);
  transform.Scale(scales);
  // Floats are compared exactly, without tolerance. Expected scales must therefore be the
  // single-precision result itself, such as 0.9785408f.
  if (transform.Angle() == angle && offset == translation && scales.first == scale && scales.second == scale) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "angle " << transform.Angle() << ", translation (" << offset.x << ", "
                                       << offset.y << "), scale (" << scales.first << ", " << scales.second
                                       << "); expected angle " << angle << ", translation (" << translation.x << ", "
                                       << translation.y << "), scale " << scale;
}

}  // namespace pipeline::test
