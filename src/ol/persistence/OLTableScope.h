#pragma once

#include "ol/persistence/OLRestoreTableScope.h"
#include "ol/persistence/OLSaveTable.h"
#include "ol/persistence/OLThreadLocalTable.h"

// Holds the calling thread's current persistence table for the duration of one save of
// an object. The outermost call of a thread creates the table and owns it; every nested
// call (an object saving its children) shares it. The owner deletes the table when it
// closes.
template <class Table>
class OLTableScope {
 public:
  OLTableScope() : table_(Holder().Get()), owner_(table_ == nullptr) {
    if (owner_) table_ = Holder().CreateAndSet();
  }
  ~OLTableScope() {
    if (owner_) Holder().DeleteAndClear();
  }
  OLTableScope(const OLTableScope&) = delete;
  OLTableScope& operator=(const OLTableScope&) = delete;

  bool IsOwner() const { return owner_; }
  Table& operator*() const { return *table_; }
  Table* operator->() const { return table_; }

  // The calling thread's current table, null outside any save or restore.
  static Table* Current() { return Holder().Get(); }

 private:
  static OLThreadLocalTable<Table>& Holder() { return OLThreadLocalTable<Table>::Instance(); }

  Table* table_;
  bool owner_;
};

using OLSaveTableScope = OLTableScope<OLSaveTable>;

// The per-thread holder of the current save table. Restores keep theirs in
// OLRestoreTableScope.
using OLThreadLocalSaveTable = OLThreadLocalTable<OLSaveTable>;
