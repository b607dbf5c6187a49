#pragma once
#include "model/attributes/GAttribute.h"
#include "platform/WinTypes.h"
