#pragma once

#include <memory>

#include "model/attributes/GAttributeComposite.h"

namespace dmctest {

// A settings tree with every attribute the administrator features read, at plain
// defaults: printing settings, document options (with a selected watermark without
// properties), physical settings and driver data with an empty lock list. The paper
// size is letter (1), the sources automatic (19), the media plain.
std::unique_ptr<GAttributeComposite> MakeSettingsTree();

}  // namespace dmctest
