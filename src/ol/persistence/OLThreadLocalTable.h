#pragma once

#include <memory>

// A thread's current persistence table of one kind. Each thread sees its own table, so
// different threads save and restore independently. The table is found through a plain
// thread-local pointer: every object saved, sized or restored asks for it, and a
// thread-local-storage slot would cost a platform call per object.
//
// A table kind that declares `kKeptByThread` (the save table, which holds nothing once
// its save is over) is made once per thread and cleared for every outermost call, so
// that the saves of a few objects each allocate nothing. Any other kind is made for its
// outermost call and deleted when the call ends.
template <class Table>
class OLThreadLocalTable {
 public:
  OLThreadLocalTable() = delete;

  static Table* Get() { return current_; }

  // Makes an empty table the thread's current one, for an outermost call.
  static Table* Open() {
    if constexpr (IsKeptByThread()) {
      current_ = KeptTable();
    } else {
      current_ = new Table;
    }
    return current_;
  }

  // Ends the outermost call: the thread has no current table any more.
  static void Close() {
    if constexpr (!IsKeptByThread()) delete current_;
    current_ = nullptr;
  }

 private:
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

  static thread_local inline Table* current_ = nullptr;
};
