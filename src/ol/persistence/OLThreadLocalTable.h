#pragma once

#include "platform/threads/ThreadLocalStorage.h"

// A thread's current persistence table of one kind, kept in a thread-local-storage slot
// that is allocated on first use and freed at module exit. Each thread sees its own
// table, so different threads save and restore independently.
template <class Table>
class OLThreadLocalTable {
 public:
  static OLThreadLocalTable& Instance() {
    static OLThreadLocalTable holder;
    return holder;
  }

  OLThreadLocalTable(const OLThreadLocalTable&) = delete;
  OLThreadLocalTable& operator=(const OLThreadLocalTable&) = delete;

  Table* Get() const {
    if (index_ == TLS_OUT_OF_INDEXES) return fallback_;
    return static_cast<Table*>(TlsGetValue(index_));
  }

  Table* CreateAndSet() {
    Set(new Table);
    return Get();
  }

  void DeleteAndClear() {
    delete Get();
    Set(nullptr);
  }

 private:
  OLThreadLocalTable() : index_(TlsAlloc()) {}
  ~OLThreadLocalTable() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }

  void Set(Table* table) {
    if (index_ == TLS_OUT_OF_INDEXES) {
      fallback_ = table;
    } else {
      static_cast<void>(TlsSetValue(index_, table));  // fails only for a slot not allocated, and this one is
    }
  }

  DWORD index_;
  // Used only when no slot could be allocated, so that nested calls still share.
  static thread_local inline Table* fallback_ = nullptr;
};
