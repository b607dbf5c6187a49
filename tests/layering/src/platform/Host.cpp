#include <dlfcn.h>
#include <sys/stat.h>
#include "platform/WinTypes.h"
