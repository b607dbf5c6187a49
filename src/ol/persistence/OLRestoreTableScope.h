#pragma once

#include "ol/persistence/OLRestoreTable.h"

// Holds the calling thread's restore table for the duration of one restore of an object.
// The outermost restore of a thread owns the table; every nested one (an object restoring
// its children) shares it, and each thread has a table of its own. A thread's table is made
// at its first restore and kept for the next ones: the owner empties it when it closes
// (freeing what a failed restore created), so each outermost restore numbers afresh from
// the nil object and allocates nothing but growth.
class OLRestoreTableScope {
 public:
  OLRestoreTableScope();
  ~OLRestoreTableScope();
  OLRestoreTableScope(const OLRestoreTableScope&) = delete;
  OLRestoreTableScope& operator=(const OLRestoreTableScope&) = delete;

  bool IsOwner() const { return owner_; }
  OLRestoreTable& operator*() const { return *table_; }
  OLRestoreTable* operator->() const { return table_; }

  // The calling thread's current table, null outside any restore.
  static OLRestoreTable* Current();

 private:
  OLRestoreTable* table_;
  bool owner_;
};
