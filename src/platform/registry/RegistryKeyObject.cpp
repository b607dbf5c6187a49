/*
 * Shares ownership of the key, so it outlives removal from its tree.
 */
#include "platform/registry/RegistryKeyObject.h"

namespace plat {

RegistryKeyObject::RegistryKeyObject(std::shared_ptr<RegistryKey> key, REGSAM access)
    : key_(std::move(key)), access_(access) {}

}  // namespace plat
