/*
 * Shares one implementation among the composites attached to the same file name, by keeping one
 * list entry per attachment. Attach and Detach must be paired by name, since each Detach drops a
 * single entry and its reference.
 */
#include "model/OnDiskFileList.h"

#include <list>

#include "model/MPersistentCompositeOnDiskImp.h"
#include "ol/OLLazyLock.h"
#include "ol/OLTableScope.h"

namespace {

struct Entry {
  OLCString name;
  MCountedRef imp;
};

bool SameName(const OLCString& a, const OLCString& b) { return a.CompareWithString(b) == 0; }

// The entries. Implementations left at exit write their index when released, so the
// persistence tables they save with are made first and therefore outlive the list.
class Entries {
 public:
  Entries() {
    OLSaveTableScope::Current();
    OLRestoreTableScope::Current();
  }
  std::list<Entry>& List() { return entries_; }

 private:
  std::list<Entry> entries_;
};

OLLazyLock lock;

std::list<Entry>& TheList() {
  // Built on the first call, which comes from under the lock in the methods below.
  static Entries entries;
  return entries.List();
}

std::list<Entry>::iterator FirstNamed(std::list<Entry>& entries, const OLCString& name) {
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    if (SameName(entry->name, name)) return entry;
  }
  return entries.end();
}

}  // namespace

OLLazyLock& OnDiskFileList::OnDiskCompositeLock() { return lock; }

MCountedRef OnDiskFileList::Attach(const OLCString& name, const int32_t& id) {
  OLLazyLock::Holder holder(lock);
  auto& entries = TheList();
  const auto found = FirstNamed(entries, name);
  if (found != entries.end()) {
    MCountedRef imp = found->imp;
    // Entries of one name stay side by side: attaching A to the list A, B gives A, A, B. The id is
    // not used here, as the file's implementation already exists.
    entries.insert(std::next(found), Entry{name, imp});
    return imp;
  }
  MCountedRef imp(new MPersistentCompositeOnDiskImp(name, id));
  entries.push_back(Entry{name, imp});
  return imp;
}

bool OnDiskFileList::Detach(const OLCString& name) {
  OLLazyLock::Holder holder(lock);
  auto& entries = TheList();
  const auto found = FirstNamed(entries, name);
  if (found != entries.end()) entries.erase(found);
  // Searches again because the erased entry may have had others of its name behind it.
  return FirstNamed(entries, name) != entries.end();
}

bool OnDiskFileList::IsOpen(const OLCString& name) {
  OLLazyLock::Holder holder(lock);
  auto& entries = TheList();
  return FirstNamed(entries, name) != entries.end();
}
