/*
 * Walks a model depth first through two functions that call each other: Walk shows an object to
 * the visitor, then WalkParts picks by class what lies beneath it and calls Walk for those parts
 * one level down. The depth passed along is the only guard against a cycle.
 */
#include "ModelWalk.h"

#include <memory>
#include <vector>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "pipeline/GPeripheral.h"

namespace {

void Walk(MPersistentObject* object, int depth, const std::string& label, const ModelWalk::Visitor& visitor);

void WalkParts(MPersistentObject& object, int depth, const ModelWalk::Visitor& visitor) {
  if (auto* association = dynamic_cast<MPersistentAssociation*>(&object)) {
    Walk(association->Key(), depth, "key", visitor);
    Walk(association->Value(), depth, "value", visitor);
    return;
  }
  if (auto* tray = dynamic_cast<GTray*>(&object)) {
    // A tray without a medium gives no visit at all, unlike a null key or value of an association,
    // and the tray's own iterator is not asked.
    if (tray->Medium() != nullptr) Walk(tray->Medium(), depth, "medium", visitor);
    return;
  }
  if (auto* device = dynamic_cast<GPaperHandlingDevice*>(&object)) {
    std::vector<uint16_t> numbers;
    device->ListConfigurationNumbers(numbers);
    for (uint16_t number : numbers) {
      Walk(device->FindConfiguration(number), depth, "configuration " + std::to_string(number), visitor);
    }
    return;
  }
  if (auto* peripheral = dynamic_cast<GPeripheral*>(&object)) {
    Walk(peripheral->GetAttributes(), depth, "attributes", visitor);
    Walk(peripheral->GetDefaultState(), depth, "default state", visitor);
    // There is no return after this: a peripheral's plain children follow from its iterator below.
    Walk(peripheral->GetCurrentState(), depth, "current state", visitor);
  }
  // The iterator is owned here and freed at the end; Advance has to come before the first Current.
  std::unique_ptr<MCountedPtrIterator> children(object.NewIterator());
  while (children->Advance()) Walk(children->Current(), depth, "", visitor);
}

void Walk(MPersistentObject* object, int depth, const std::string& label, const ModelWalk::Visitor& visitor) {
  visitor(object, depth, label);
  // An object at depth 64 is still visited, but its parts are not.
  if (object != nullptr && depth < ModelWalk::kMaxDepth) WalkParts(*object, depth + 1, visitor);
}

}  // namespace

void ModelWalk::Visit(MPersistentObject& root, const Visitor& visitor) { Walk(&root, 0, "", visitor); }
