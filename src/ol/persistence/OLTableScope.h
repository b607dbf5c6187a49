#pragma once

#include "ol/persistence/OLRestoreTable.h"
#include "ol/persistence/OLSaveTable.h"
#include "ol/persistence/OLThreadLocalTable.h"

// Holds the calling thread's current persistence table for the duration of one save or
// restore of an object. The outermost call of a thread opens the table and owns it;
// every nested call (an object saving or restoring its children) shares it. The owner
// closes it when it ends (see OLThreadLocalTable for how a thread keeps its tables).
template <class Table>
class OLTableScope {
 public:
  OLTableScope() : table_(Holder::Get()), owner_(table_ == nullptr) {
    if (owner_) table_ = Holder::Open();
  }
  ~OLTableScope() {
    if (owner_) Holder::Close();
  }
  OLTableScope(const OLTableScope&) = delete;
  OLTableScope& operator=(const OLTableScope&) = delete;

  bool IsOwner() const { return owner_; }
  Table& operator*() const { return *table_; }
  Table* operator->() const { return table_; }

  // The calling thread's current table, null outside any save or restore.
  static Table* Current() { return Holder::Get(); }

 private:
  using Holder = OLThreadLocalTable<Table>;

  Table* table_;
  bool owner_;
};

using OLSaveTableScope = OLTableScope<OLSaveTable>;
using OLRestoreTableScope = OLTableScope<OLRestoreTable>;

// The per-thread holders of the current save and restore tables.
using OLThreadLocalSaveTable = OLThreadLocalTable<OLSaveTable>;
using OLThreadLocalRestoreTable = OLThreadLocalTable<OLRestoreTable>;
