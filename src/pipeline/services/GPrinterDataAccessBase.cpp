/*
 * Holds the interface's destructor; all its data operations are pure virtual.
 */
#include "pipeline/services/GPrinterDataAccessBase.h"

#include "model/core/MPersistentObject.h"

GPrinterDataAccessBase::~GPrinterDataAccessBase() = default;
