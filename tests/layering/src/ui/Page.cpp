#include "ui/controls/GBasicsTab.h"
#include "settings/GDevModeConverter.h"
