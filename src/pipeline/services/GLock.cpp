/*
 * Gives the abstract lock its out-of-line destructor and a do-nothing default operation.
 */
#include "pipeline/services/GLock.h"

GLock::~GLock() = default;

void GLock::Reserved(uint32_t) {}
