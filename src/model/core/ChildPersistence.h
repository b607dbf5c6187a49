#pragma once
// Saving and restoring the child vector of a composite: the number of children, then
// each child as an object reference.

#include <cstdint>

#include "model/core/MCountedPtrVector.h"
#include "model/core/ModelPersistence.h"

class OLBinaryFile;
class OLInStream;
class OLOutStream;

namespace model {

// The most children a stored composite may declare.
inline constexpr uint32_t kMaximumStoredChildren = 0x1FFFFFBF;
// Slots of a child vector after a restore or a RemoveAll.
inline constexpr uint32_t kResetChildCapacity = 64;

void SaveChildren(OLOutStream& stream, const MCountedPtrVector& children);
void SaveChildren(OLBinaryFile& file, const MCountedPtrVector& children);

// The bytes of the count and of every child's reference; the caller holds a save table
// scope, so that shared children are counted once.
uint32_t ChildrenStoredSize(const MCountedPtrVector& children);

// Reads the count and the children into a vector of their own, which takes the place of
// `children` only when every child arrived: damaged data changes nothing and fails the
// restore. The vector grows with the children actually read, so a stored count never
// sizes an allocation.
bool RestoreChildren(OLInStream& stream, MCountedPtrVector& children);
bool RestoreChildren(OLBinaryFile& file, MCountedPtrVector& children);

}  // namespace model
