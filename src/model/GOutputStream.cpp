/*
 * Defines the destructor of GOutputStream out of line, with default behaviour.
 */
#include "model/GOutputStream.h"

GOutputStream::~GOutputStream() = default;
