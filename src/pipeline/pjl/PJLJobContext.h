#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/pjl/PJLLocalTime.h"
#include "pipeline/pjl/PJLSystemVersion.h"

class GDocumentStart;
class MPersistentObject;

namespace pipeline {
class JobDriver;
}

// What a PJL job header is built from: the job's settings (the job state), the writer's
// attribute set (its device maps and accessories), the printer configuration of the job
// driver, the document start, the local time and the operating system. Settings are
// read as numbers or texts whatever attribute class holds them (AttributeAccess's Number
// and Text).
class PJLJobContext {
 public:
  MPersistentObject* jobState = nullptr;
  MPersistentObject* attributes = nullptr;
  MPersistentObject* configuration = nullptr;
  GDocumentStart* documentStart = nullptr;
  pipeline::JobDriver* driver = nullptr;
  std::optional<PJLLocalTime> time;
  PJLSystemVersion system;

  // The setting of the job state, when present and of a class that holds a number.
  std::optional<int32_t> Number(int32_t id) const;
  std::optional<std::string> Text(int32_t id) const;
  bool Has(int32_t id) const;
  // Changes a number setting of the job state, so that the change travels with the job.
  void SetNumber(int32_t id, int16_t value) const;
  std::optional<int32_t> ConfigurationNumber(int32_t id) const;
  void SetConfigurationNumber(int32_t id, int16_t value) const;
  // The text the attribute-set map of `mapId` associates with the number key.
  std::optional<std::string> MapText(int32_t mapId, int32_t key) const;
  // The texts of the children of the job state's setting, in order.
  std::vector<std::string> TextList(int32_t id) const;
};
