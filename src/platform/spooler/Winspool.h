#pragma once
// The spooler interface (winspool) in one include.

#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/FormCalls.h"
#include "platform/spooler/InstallCalls.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerErrors.h"
#include "platform/spooler/SpoolerRecords.h"
