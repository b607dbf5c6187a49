/*
 * Answers 0, meaning no record, for objects that do not override Describe.
 */
#include "platform/gdi/GdiObject.h"

namespace plat {

int GdiObject::Describe(int, void*) const { return 0; }

}  // namespace plat
