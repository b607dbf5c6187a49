/*
 * Registers the graph test classes with the class factory during static initialization, so that a
 * restore can create them from a stored id. It also holds the live-object count that their
 * constructors and destructors share, and the routine that frees a whole graph.
 */
#include "GraphTestClasses.h"

#include "ol/collections/OLCollectableContainer.h"
#include "ol/persistence/OLClassRegistration.h"

namespace ol::test {

// Before the registrations below, which read it.
const uint16_t Named::kClassId = OLNewStringIdClassId();

namespace {

const OLClassRegistration exampleRegistration(&OLClassRegistration::Create<Example>, Example::kClassId,
                                              "GraphTestExample");
const OLClassRegistration leafRegistration(&OLClassRegistration::Create<Leaf>, Leaf::kClassId, "GraphTestLeaf");
const OLClassRegistration nodeRegistration(&OLClassRegistration::Create<Node>, Node::kClassId, "GraphTestNode");
const OLClassRegistration namedRegistration(&OLClassRegistration::Create<Named>, Named::kClassId, Named::kStringId);

}  // namespace

// The counter is a local static, so it exists at the first call, whichever object makes it.
std::atomic<int>& LiveCounter() {
  static std::atomic<int> live{0};
  return live;
}

// Walks the graph with an explicit stack and deletes at the end. Deleting during the walk would
// leave later steps reading freed objects.
void DeleteGraph(OLCollectable* root) {
  OLIdentitySet seen;
  std::vector<OLCollectable*> pending{root};
  while (!pending.empty()) {
    OLCollectable* object = pending.back();
    pending.pop_back();
    // Shared children and cycles reach an object again; the set lets it through once.
    if (object == nullptr || seen.Contains(object)) continue;
    seen.Insert(object);
    if (auto* example = dynamic_cast<Example*>(object)) pending.push_back(example->child);
    if (auto* node = dynamic_cast<Node*>(object)) pending.insert(pending.end(), node->children.begin(), node->children.end());
    if (auto* container = dynamic_cast<OLCollectableContainer*>(object)) {
      container->ForEach([](OLCollectable* item, void* out) { static_cast<std::vector<OLCollectable*>*>(out)->push_back(item); },
                         &pending);
    }
  }
  seen.DeleteAll();
}

}  // namespace ol::test
