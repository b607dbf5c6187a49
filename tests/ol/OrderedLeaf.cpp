/*
 * Constructs one namespace-scope object that ties the sortable test leaf's creator to its class
 * id.
 */
#include "OrderedLeaf.h"

#include "ol/persistence/OLClassRegistration.h"

namespace ol::test {
namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OrderedLeaf>, OrderedLeaf::kClassId,
                                       "GraphTestOrderedLeaf");

}  // namespace
}  // namespace ol::test
