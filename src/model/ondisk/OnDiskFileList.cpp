#include "model/ondisk/OnDiskFileList.h"

#include <list>

#include "model/ondisk/MPersistentCompositeOnDiskImp.h"
#include "ol/OLLazyLock.h"

namespace {

struct Entry {
  OLCString name;
  MCountedRef imp;
};

OLLazyLock lock;

// The entries. Implementations left at exit write their index when released, with
// persistence tables of their own once the thread's kept ones are gone. An
// implementation deleted here may release others (through the proxies in its index),
// so each entry leaves the list before its reference is given up.
class Entries {
 public:
  ~Entries() {
    OLLazyLock::Holder holder(lock);
    while (!entries_.empty()) {
      const MCountedRef imp = entries_.front().imp;
      entries_.pop_front();
    }
  }
  std::list<Entry>& List() { return entries_; }

 private:
  std::list<Entry> entries_;
};

std::list<Entry>& TheList() {
  static Entries entries;
  return entries.List();
}

bool SameName(const OLCString& a, const OLCString& b) { return a.CompareWithString(b) == 0; }

template <class Test>
std::list<Entry>::iterator FirstThat(std::list<Entry>& entries, Test test) {
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    if (test(*entry)) return entry;
  }
  return entries.end();
}

// Removes the entry when the list holds the last reference to its implementation, which
// then closes its file and goes.
OnDiskFileList::Released DropWhenIdle(std::list<Entry>& entries, std::list<Entry>::iterator entry) {
  if (entry->imp->RefCount() != 0) return OnDiskFileList::Released::kStillOpen;
  const MCountedRef last = entry->imp;
  entries.erase(entry);
  const bool closed = static_cast<MPersistentCompositeOnDiskImp*>(last.Get())->CloseFile();
  return closed ? OnDiskFileList::Released::kClosed : OnDiskFileList::Released::kCloseFailed;
}

}  // namespace

OLLazyLock& OnDiskFileList::OnDiskCompositeLock() { return lock; }

MCountedRef OnDiskFileList::Attach(const OLCString& name, const int32_t& id, const std::shared_ptr<OLFileSeal>& seal) {
  OLLazyLock::Holder holder(lock);
  auto& entries = TheList();
  const auto found = FirstThat(entries, [&](const Entry& entry) { return SameName(entry.name, name); });
  if (found != entries.end()) return found->imp;
  MCountedRef imp(new MPersistentCompositeOnDiskImp(name, id, seal));
  entries.push_back(Entry{name, imp});
  return imp;
}

OnDiskFileList::Released OnDiskFileList::Release(MCountedRef& imp) {
  OLLazyLock::Holder holder(lock);
  const MPersistentObject* released = imp.Get();
  if (released == nullptr) return Released::kStillOpen;
  imp.Reset();
  auto& entries = TheList();
  const auto found = FirstThat(entries, [&](const Entry& entry) { return entry.imp.Get() == released; });
  return found != entries.end() ? DropWhenIdle(entries, found) : Released::kStillOpen;
}

// A reference given up without Release (a caller's copy of GetImp) leaves the list as
// the only holder: such an entry goes now.
bool OnDiskFileList::IsOpen(const OLCString& name) {
  OLLazyLock::Holder holder(lock);
  auto& entries = TheList();
  const auto found = FirstThat(entries, [&](const Entry& entry) { return SameName(entry.name, name); });
  return found != entries.end() && DropWhenIdle(entries, found) == Released::kStillOpen;
}
