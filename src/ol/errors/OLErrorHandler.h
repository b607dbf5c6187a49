#pragma once
// The process-wide error handler of the object library and the functions that raise
// errors through it.

class OLError;
class OLOutOfMemoryError;
class OLDataError;
class OLFileIOError;
class OLBadStreamError;
class OLLogicError;
class OLIndexError;

using OLErrorHandler = void (*)(const OLError& error);

// Installs a handler and returns the one it replaces.
OLErrorHandler OLSetErrorHandler(OLErrorHandler handler);

// The initial handler: shows the error's text in a task-modal "Fatal Error" box and
// ends the process with exit code 1.
[[noreturn]] void OLDefaultErrorHandler(const OLError& error);

// Each calls the current handler and returns when the handler returns.
void OLThrowError(const OLError& error);
void OLThrowOutOfMemory(const OLOutOfMemoryError& error);
void OLThrowDataError(const OLDataError& error);
void OLThrowFileIOError(const OLFileIOError& error);
void OLThrowBadStreamError(const OLBadStreamError& error);
void OLThrowLogicError(const OLLogicError& error);
void OLThrowIndexError(const OLIndexError& error);
