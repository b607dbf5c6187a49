/*
 * Defines the state interface's virtual destructor, which derived destructors run last.
 */
#include "ol/streams/OLStreamState.h"

OLStreamState::~OLStreamState() = default;
