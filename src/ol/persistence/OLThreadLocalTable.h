#pragma once

// A thread's persistence table of one kind (save or restore). Each thread has its own,
// so different threads save and restore independently, and it is found through a plain
// thread-local pointer: every object saved, sized or restored asks for it, and a
// thread-local-storage slot would cost a platform call per object.
//
// A thread makes its table at its first outermost call and keeps it for the next ones:
// Open begins it (Table::Begin) and Close ends it (Table::End, which empties it and
// frees what a failed call left), so that a call of a few objects allocates nothing. The
// table is freed when the thread ends; a call made while the thread ends (a file closed
// by an exit handler) gets a table of its own, freed when the call closes.
template <class Table>
class OLThreadLocalTable {
 public:
  OLThreadLocalTable() = delete;

  // The table of the outermost call under way; null between calls.
  static Table* Get() { return current_; }

  // Makes the thread's table current and begins it, for an outermost call.
  static Table* Open() {
    if (kept_ == nullptr) Keep(new Table);
    current_ = kept_;
    current_->Begin();
    return current_;
  }

  // Ends the outermost call: the table empties itself and the thread has no current
  // table any more.
  static void Close() {
    current_->End();
    current_ = nullptr;
    if (!threadEnded_) return;
    delete kept_;
    kept_ = nullptr;
  }

 private:
  // Frees the kept table when its thread ends.
  struct Release {
    ~Release() {
      threadEnded_ = true;
      if (current_ != nullptr) return;  // a call under way frees it when it closes
      delete kept_;
      kept_ = nullptr;
    }
  };

  static void Keep(Table* table) {
    kept_ = table;
    if (!threadEnded_) {
      thread_local Release release;
    }
  }

  // Plain pointers and a flag: readable without a first-use check, and still while the
  // thread's objects are destroyed.
  static thread_local inline Table* current_ = nullptr;
  static thread_local inline Table* kept_ = nullptr;
  static thread_local inline bool threadEnded_ = false;
};
