/*
 * Gives the shared ring code its 10-slot form.
 */
#include "ol/disk/OLSmallFreeList.h"

// 4 + 8 * 10 + 8 = 92.
static_assert(OLSmallFreeList::kBlockSize == 4 + 8 * OLSmallFreeList::kCapacity + 8);

OLSmallFreeList::OLSmallFreeList(OLFileSpaceManager& manager)
    : OLFreeList(manager, Form{kMagic, kCapacity}) {}
