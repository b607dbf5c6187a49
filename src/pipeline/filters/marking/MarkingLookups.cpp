/*
 * Typed lookups in an attribute tree, built on one template that answers null instead of failing,
 * so callers need a single check.
 */
#include "pipeline/filters/marking/MarkingLookups.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/media/GMedia.h"

namespace pipeline::marking {
namespace {

template <class T>
T* FindOfKind(MPersistentObject* tree, int32_t id) {
  // A missing id and an attribute of another kind both end as null; the search does not go on to a
  // later match.
  return tree == nullptr ? nullptr : dynamic_cast<T*>(tree->FindById(id));
}

}  // namespace

GValueAttribute* FindValue(MPersistentObject* tree, int32_t id) { return FindOfKind<GValueAttribute>(tree, id); }

std::optional<int16_t> ValueOf(MPersistentObject* tree, int32_t id) {
  const GValueAttribute* value = FindValue(tree, id);
  // An empty optional keeps "not found" distinct from a stored 0.
  return value == nullptr ? std::nullopt : std::optional<int16_t>(value->Value());
}

GStringAttribute* FindText(MPersistentObject* tree, int32_t id) { return FindOfKind<GStringAttribute>(tree, id); }

GMedia* FindPageMedia(MPersistentObject* tree) { return FindOfKind<GMedia>(tree, attr::kPageMedia); }

}  // namespace pipeline::marking
