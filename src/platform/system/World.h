#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/system/HandleTable.h"

namespace plat {

// All simulated system state of the process: open handles and one state object per
// platform area (registry, files, modules, clock, OS profile, message boxes, ...).
// An area is any default-constructible type; it is created on first use and lives
// until the world is reset. Tests reset the world to start from a clean machine.
class World {
 public:
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();

  // Replaces the current world by a fresh one. Only call while no other thread uses it.
  static void Reset();

  HandleTable& Handles() { return handles_; }

  template <class Area>
  Area& Get() {
    std::lock_guard lock(mutex_);
    auto it = areas_.find(std::type_index(typeid(Area)));
    if (it != areas_.end()) return *static_cast<Area*>(it->second.get());
    auto area = std::make_shared<Area>();
    Area& result = *area;
    areas_.emplace(std::type_index(typeid(Area)), area);
    creationOrder_.push_back(std::move(area));
    return result;
  }

 private:
  std::mutex mutex_;
  HandleTable handles_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> areas_;
  std::vector<std::shared_ptr<void>> creationOrder_;
};

// The area of the current world.
template <class Area>
Area& Current() {
  return World::Current().Get<Area>();
}

}  // namespace plat
