/*
 * Gives the destructor through which callers delete any input stream.
 */
#include "model/streams/GInputStream.h"

GInputStream::~GInputStream() = default;
