/*
 * Keeps one process-wide slot for each installed service and a flag, read and replaced
 * independently of each other. Storing null returns a slot to its uninstalled state.
 */
#include "pipeline/services/Services.h"

#include <atomic>

namespace pipeline {
namespace {

// These atomics have constant initial values, so they are usable even from other files' static
// constructors. Only the pointer is held: an installer must keep its object alive while any thread
// may still use it.
std::atomic<JobDriverDirectory*> directory{nullptr};
std::atomic<PortOpener*> opener{nullptr};
std::atomic<SystemVersionSource*> versionSource{nullptr};
std::atomic<LockSource*> lockSource{nullptr};
std::atomic<bool> skipsFlush{false};

}  // namespace

void Services::InstallJobDriverDirectory(JobDriverDirectory* installed) { directory.store(installed); }
void Services::InstallPortOpener(PortOpener* installed) { opener.store(installed); }
JobDriverDirectory* Services::InstalledJobDriverDirectory() { return directory.load(); }
PortOpener* Services::InstalledPortOpener() { return opener.load(); }
void Services::InstallSystemVersionSource(SystemVersionSource* source) { versionSource.store(source); }
SystemVersionSource* Services::InstalledSystemVersionSource() { return versionSource.load(); }
void Services::InstallLockSource(LockSource* source) { lockSource.store(source); }
LockSource* Services::InstalledLockSource() { return lockSource.load(); }
void Services::SetSkipsFlush(bool skips) { skipsFlush.store(skips); }
bool Services::SkipsFlush() { return skipsFlush.load(); }

}  // namespace pipeline
