#include "ol/persistence/OLRestoreTableScope.h"

namespace {

// Plain pointers, so that reaching them costs no initialisation check and they stay
// readable while the thread ends.
struct ThreadTables {
  // The table of the restore under way; null between restores.
  OLRestoreTable* current = nullptr;
  // The table the thread's restores reuse, made at its first restore.
  OLRestoreTable* kept = nullptr;
};

thread_local ThreadTables tables;

// Frees the kept table when its thread ends.
struct KeptTableRelease {
  ~KeptTableRelease() {
    delete tables.kept;
    tables.kept = nullptr;
  }
};

OLRestoreTable& KeptTable() {
  if (tables.kept == nullptr) {
    thread_local KeptTableRelease release;
    tables.kept = new OLRestoreTable;
  }
  return *tables.kept;
}

}  // namespace

OLRestoreTableScope::OLRestoreTableScope() : table_(tables.current), owner_(table_ == nullptr) {
  if (!owner_) return;
  table_ = &KeptTable();
  table_->Begin();
  tables.current = table_;
}

// The table stays current while it frees what a failed restore made, as it did while the
// restore ran.
OLRestoreTableScope::~OLRestoreTableScope() {
  if (!owner_) return;
  table_->End();
  tables.current = nullptr;
}

OLRestoreTable* OLRestoreTableScope::Current() { return tables.current; }
