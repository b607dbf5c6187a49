/*
 * Gives the abstract driver interface its out-of-line virtual destructor.
 */
#include "settings/devmode/GDevModeDriver.h"

GDevModeDriver::~GDevModeDriver() = default;
