#pragma once
#include "model/attributes/GAttribute.h"
#include "platform/WinTypes.h"
#include "../ui/Page.h"
#include "Local.h"
#include "ol/../ui/Page.h"
