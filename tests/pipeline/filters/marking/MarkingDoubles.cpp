/*
 * Builds the media and states that the marking tests feed to a filter, and turns the command a
 * filter returns into a list of names to compare. Flatten starts the list and FlattenInto walks
 * nested composites depth first, so the list keeps the order in which the commands would run.
 */
#include "pipeline/filters/marking/MarkingDoubles.h"

#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandComposite.h"
#include "support/TestClassIds.h"

namespace pipeline::test {

static_assert(plat::test::IsTestClassId(kWatermarkMarkerClassId));

// The one resolution serves both axes. The second size is the first less 100 at each edge: 5100 -
// 2 * 100 = 4900.
GMedia* PageMedia(int16_t code, const char* mediaType, uint16_t resolution) {
  return new GMedia("Page", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 0, code, resolution, resolution,
                    attr::kPageMedia, 0, nullptr, mediaType);
}

MPersistentObject* StateWith(int32_t stateId, std::initializer_list<std::pair<int32_t, int16_t>> values) {
  auto* state = new GState(stateId);
  // The pairs put the id first, the attribute's constructor the value first.
  for (const auto& [id, value] : values) state->Add(new GValueAttribute(value, id));
  return state;
}

void PutValue(MPersistentObject* state, int32_t id, int16_t value) { state->Add(new GValueAttribute(value, id)); }

void PutText(MPersistentObject* state, int32_t id, const char* text) { state->Add(new GStringAttribute(text, id)); }

std::string CommandName(const GCommand& command) {
  switch (command.ClassId()) {
    case 705: return "DocumentStart";
    case 706: return "DocumentEnd";
    case 709: return "PageStart";
    case 710: return "PageEnd";
    case 713: return "JobAbort";
    case 714: return "Error";
    case 715: return "NoCommand";
    case 659: return "Rectangle";
    case kWatermarkMarkerClassId: return "Watermark";
    default: return "Class" + std::to_string(command.ClassId());
  }
}

namespace {

void FlattenInto(GCommand& command, CommandDescriber describe, std::vector<std::string>& out) {
  if (auto* composite = dynamic_cast<GCommandComposite*>(&command)) {
    const MCountedPtrVector& children = composite->Children().Children();
    for (int32_t i = 0; i < children.Count(); ++i) {
      // A composite adds no entry of its own, and a child that is no command is skipped.
      if (auto* child = dynamic_cast<GCommand*>(children.At(i)->Target())) FlattenInto(*child, describe, out);
    }
    return;
  }
  // A describer replaces CommandName's text altogether, so it must supply the name itself.
  out.push_back(describe == nullptr ? CommandName(command) : describe(command));
}

}  // namespace

std::vector<std::string> Flatten(const GCommandRef& command, CommandDescriber describe) {
  std::vector<std::string> out;
  // An empty reference gives an empty list.
  if (command) FlattenInto(*command.Get(), describe, out);
  return out;
}

}  // namespace pipeline::test
