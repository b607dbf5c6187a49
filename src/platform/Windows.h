#pragma once
// The platform's Windows interface in one include, for code that calls many areas.

#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Synchronization.h"
#include "platform/ThreadLocalStorage.h"
#include "platform/Threads.h"
#include "platform/WinTypes.h"
