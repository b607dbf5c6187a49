#pragma once
// The platform's Windows interface in one include, for code that calls many areas.

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/Process.h"
#include "platform/RegistryApi.h"
#include "platform/Rpc.h"
#include "platform/Synchronization.h"
#include "platform/SystemInfo.h"
#include "platform/ThreadLocalStorage.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/WinTypes.h"
