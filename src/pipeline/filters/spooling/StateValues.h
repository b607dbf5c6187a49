#pragma once

#include "ol/strings/OLCString.h"

class MPersistentObject;

namespace pipeline {

// The media type of the state's page media; empty when it has none. (The page filters
// read and set the other values of a command's state through AttributeAccess.)
OLCString PageMediaType(const MPersistentObject* state);

}  // namespace pipeline
