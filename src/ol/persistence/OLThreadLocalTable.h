#pragma once

#include <memory>

#include "platform/threads/ThreadLocalStorage.h"

// A thread's current persistence table of one kind, kept in a thread-local-storage slot
// that is allocated on first use and freed at module exit. Each thread sees its own
// table, so different threads save and restore independently.
//
// A table kind that declares `kKeptByThread` (the save table, which holds nothing once
// its save is over) is made once per thread and cleared for every outermost call, so
// that the saves of a few objects each allocate nothing. Any other kind is made for its
// outermost call and deleted when the call ends.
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

  // Makes an empty table the thread's current one, for an outermost call.
  Table* Open() {
    Table* table = nullptr;
    if constexpr (IsKeptByThread()) {
      table = KeptTable();
    } else {
      table = new Table;
    }
    Set(table);
    return table;
  }

  // Ends the outermost call: the thread has no current table any more.
  void Close() {
    if constexpr (!IsKeptByThread()) delete Get();
    Set(nullptr);
  }

 private:
  OLThreadLocalTable() : index_(TlsAlloc()) {}
  ~OLThreadLocalTable() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }

  static constexpr bool IsKeptByThread() {
    return requires { Table::kKeptByThread; };
  }

  // The thread's own table, cleared of the previous outermost call's entries.
  static Table* KeptTable() {
    thread_local std::unique_ptr<Table> kept;
    if (kept == nullptr) {
      kept = std::make_unique<Table>();
    } else {
      kept->Clear();
    }
    return kept.get();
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
