/*
 * Gives the destructor through which callers delete any output stream.
 */
#include "model/streams/GOutputStream.h"

GOutputStream::~GOutputStream() = default;
