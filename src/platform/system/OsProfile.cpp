/*
 * Holds the simulated system's identity behind one mutex, with getters that return copies.
 * Version, computer name and domain are also kept in the current world's registry, so their
 * setters store the value first and then have the registry's copy rewritten. Languages, code pages
 * and the user name are changed in the profile alone.
 */
#include "platform/system/OsProfile.h"

#include "platform/registry/MachineIdentity.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"

namespace plat {

void OsProfile::RewriteIdentity() const {
  Registry& registry = Current<Registry>();
  // Before the registry has an identity nothing is written, and the change lives only in this
  // profile.
  if (registry.HasIdentity()) MachineIdentity::Write(registry, *this);
}

OsProfile::VersionInfo OsProfile::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void OsProfile::SetVersion(const VersionInfo& version) {
  {
    // The lock must end before RewriteIdentity: the writer gets this profile and can read it only
    // through the public getters, which lock mutex_ again and would deadlock.
    std::lock_guard lock(mutex_);
    version_ = version;
  }
  RewriteIdentity();
}

LANGID OsProfile::SystemLangId() const {
  std::lock_guard lock(mutex_);
  return systemLangId_;
}

LANGID OsProfile::UserLangId() const {
  std::lock_guard lock(mutex_);
  return userLangId_;
}

void OsProfile::SetLangIds(LANGID system, LANGID user) {
  std::lock_guard lock(mutex_);
  systemLangId_ = system;
  userLangId_ = user;
}

UINT OsProfile::AnsiCodePage() const {
  std::lock_guard lock(mutex_);
  return ansiCodePage_;
}

UINT OsProfile::OemCodePage() const {
  std::lock_guard lock(mutex_);
  return oemCodePage_;
}

void OsProfile::SetCodePages(UINT ansi, UINT oem) {
  std::lock_guard lock(mutex_);
  ansiCodePage_ = ansi;
  oemCodePage_ = oem;
}

std::u16string OsProfile::UserName() const {
  std::lock_guard lock(mutex_);
  return userName_;
}

void OsProfile::SetUserName(std::u16string name) {
  std::lock_guard lock(mutex_);
  userName_ = std::move(name);
}

std::u16string OsProfile::ComputerName() const {
  std::lock_guard lock(mutex_);
  return computerName_;
}

void OsProfile::SetComputerName(std::u16string name) {
  {
    // Released before the rewrite for the same reason as in SetVersion.
    std::lock_guard lock(mutex_);
    computerName_ = std::move(name);
  }
  RewriteIdentity();
}

std::u16string OsProfile::Domain() const {
  std::lock_guard lock(mutex_);
  return domain_;
}

void OsProfile::SetDomain(std::u16string name) {
  {
    std::lock_guard lock(mutex_);
    domain_ = std::move(name);
  }
  RewriteIdentity();
}

}  // namespace plat
