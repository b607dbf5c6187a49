#pragma once

#include <memory>
#include <string>

#include "model/core/MPersistentObject.h"
#include "model/media/GResourceMappingList.h"

namespace driver {

// The printer model of a driver data file, taken apart as the driver keeps it: the
// driver model (353, the peripheral tree of the printer) and the paper-size (191),
// paper-source (84) and option (194) mapping lists.
struct ModelParts {
  std::unique_ptr<MPersistentObject> model;
  std::unique_ptr<GResourceMappingList> paperMappings;
  std::unique_ptr<GResourceMappingList> sourceMappings;
  std::unique_ptr<GResourceMappingList> optionMappings;
};

// Reads a driver data file (one object graph in the binary-file layout). A file that is
// missing, damaged, or whose parts are not of their kinds (the driver model a peripheral,
// the mapping lists mapping lists) is refused: the answer is false, `parts` is left
// empty and `why` says what was wrong. A missing option list becomes an empty one; a
// missing paper-size or paper-source list stays null.
class ModelFile {
 public:
  [[nodiscard]] static bool Load(const char* windowsPath, ModelParts& parts, std::string& why);
};

}  // namespace driver
