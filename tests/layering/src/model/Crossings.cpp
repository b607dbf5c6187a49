#include <cstdint>
#include <unistd.h>
#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"
#include "pipeline/PeripheralSetters.h"
#include "pipeline/GPeripheral.h"
#  include "ui/GPropertyPage.h"
#include <sys/stat.h>
