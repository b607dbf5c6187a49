#pragma once

#include <memory>

#include "platform/registry/RegistryKey.h"
#include "platform/system/KernelObject.h"

namespace plat {

// What an open registry handle (HKEY) stands for in the handle table: the key and the
// access it was opened with.
class RegistryKeyObject : public KernelObject {
 public:
  RegistryKeyObject(std::shared_ptr<RegistryKey> key, REGSAM access);

  const std::shared_ptr<RegistryKey>& Key() const { return key_; }
  REGSAM Access() const { return access_; }

 private:
  std::shared_ptr<RegistryKey> key_;
  REGSAM access_;
};

}  // namespace plat
