/*
 * Keeps the printer name and the handle; the destructor leaves both handles alone.
 */
#include "driver/GHelperModule.h"

GHelperModule::GHelperModule(const OLWString& printerName, HANDLE printer)
    : printerName_(printerName), printer_(printer) {}

GHelperModule::~GHelperModule() = default;
