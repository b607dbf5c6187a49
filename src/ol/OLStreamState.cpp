/*
 * Defines the destructor out of line, with default member cleanup only.
 */
#include "ol/OLStreamState.h"

OLStreamState::~OLStreamState() = default;
