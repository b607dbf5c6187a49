#pragma once

namespace plat {

class OsProfile;
class Registry;

// The values in which Windows keeps the machine's identity in the registry, written from
// the OS profile: the product type and suite under ProductOptions, the computer name and
// the default domain of the logon. A new registry starts with those of the default
// profile, and every change of the profile's version or names rewrites them.
class MachineIdentity {
 public:
  static void Write(Registry& registry, const OsProfile& profile);
};

}  // namespace plat
