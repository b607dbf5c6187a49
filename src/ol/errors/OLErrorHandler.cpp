/*
 * Sends every raised error through one process-wide handler pointer. The raising functions differ
 * only in parameter type: the handler gets an OLError reference and must find the derived type
 * itself.
 */
#include "ol/errors/OLErrorHandler.h"

#include <atomic>

#include "ol/errors/OLBadStreamError.h"
#include "ol/errors/OLFileIOError.h"
#include "ol/errors/OLIndexError.h"
#include "ol/errors/OLOutOfMemoryError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Process.h"

namespace {

std::atomic<OLErrorHandler> currentHandler{&OLDefaultErrorHandler};

void CallHandler(const OLError& error) { currentHandler.load()(error); }

}  // namespace

// The exchange is one atomic step, so threads installing handlers at once each get back the one
// they really replaced. The handler must not be null, since CallHandler calls it unchecked.
OLErrorHandler OLSetErrorHandler(OLErrorHandler handler) { return currentHandler.exchange(handler); }

void OLDefaultErrorHandler(const OLError& error) {
  MessageBoxA(nullptr, error.Text(), "Fatal Error", MB_TASKMODAL | MB_ICONERROR);
  plat::TerminateProcess(1);
}

void OLThrowError(const OLError& error) { CallHandler(error); }
// Converting to OLError needs the complete derived types, hence the includes.
void OLThrowOutOfMemory(const OLOutOfMemoryError& error) { CallHandler(error); }
void OLThrowDataError(const OLDataError& error) { CallHandler(error); }
void OLThrowFileIOError(const OLFileIOError& error) { CallHandler(error); }
void OLThrowBadStreamError(const OLBadStreamError& error) { CallHandler(error); }
void OLThrowLogicError(const OLLogicError& error) { CallHandler(error); }
void OLThrowIndexError(const OLIndexError& error) { CallHandler(error); }
