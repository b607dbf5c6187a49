#include "ui/Page.h"
#include <pthread.h>
