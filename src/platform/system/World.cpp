#include "platform/system/World.h"

namespace plat {

namespace {
std::mutex worldMutex;
std::unique_ptr<World> currentWorld;
}  // namespace

World::~World() {
  // Areas go in reverse order of creation: a later area may refer to an earlier one.
  areas_.clear();
  while (!creationOrder_.empty()) creationOrder_.pop_back();
}

World& World::Current() {
  std::lock_guard lock(worldMutex);
  if (!currentWorld) currentWorld = std::make_unique<World>();
  return *currentWorld;
}

void World::Reset() {
  std::unique_ptr<World> old;
  {
    std::lock_guard lock(worldMutex);
    old = std::move(currentWorld);
    currentWorld = std::make_unique<World>();
  }
}

}  // namespace plat
