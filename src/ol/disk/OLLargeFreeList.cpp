/*
 * Gives the shared ring code its 32-slot form.
 */
#include "ol/disk/OLLargeFreeList.h"

// 4 + 8 * 32 + 8 = 268.
static_assert(OLLargeFreeList::kBlockSize == 4 + 8 * OLLargeFreeList::kCapacity + 8);

OLLargeFreeList::OLLargeFreeList(OLFileSpaceManager& manager)
    : OLFreeList(manager, Form{kMagic, kCapacity}) {}
