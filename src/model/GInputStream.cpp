/*
 * Defines the destructor of GInputStream out of line, with default behaviour.
 */
#include "model/GInputStream.h"

GInputStream::~GInputStream() = default;
