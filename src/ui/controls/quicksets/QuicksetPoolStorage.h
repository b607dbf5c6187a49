#pragma once
// Where the quick-set pool lives between sheets. The shared pool is the printer's named
// object "QuicksetPool"; a user without the right to change the printer keeps his own sets
// (those of kind 1) under his registry key instead, named after the printer's identity.
// Both are stored as the object graph of a pool composite, chunked as every named object.

#include <cstdint>
#include <memory>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "settings/codec/SettingsRecords.h"

class GDriver;
class MPersistentObject;

namespace quickset_storage {

// The pool composite's attribute id, also the id of its change records.
inline constexpr int32_t kPoolId = settings_records::kQuicksetPool;

// The per-user store's name: the registry path under HKEY_CURRENT_USER for this printer.
OLWString UserPoolPath(GDriver* driver);
// True when the sheet's per-user flag is set on a system of major version 5 or later.
bool IsPerUserMode(int perUserFlag);
// A new pool composite holding copies of the pool's sets of kind 1, in order.
std::unique_ptr<MPersistentObject> UserSetsOf(MPersistentObject& pool);
// Lays the user's pool over the shared one: each of the user's sets is marked kind 1,
// replaces the pool's own sets of its name and goes to the end, in the user's order.
void MergeUserSets(MPersistentObject& shared, MPersistentObject& user);
// Null unless the object is a pool composite: anything else read from the store counts as
// no pool at all. Children that are not named sets are dropped; the sets kept share
// nothing with each other.
std::unique_ptr<MPersistentObject> AcceptPool(std::unique_ptr<MPersistentObject> loaded);
// Gives each set of the pool named by an empty name (stored so by an older module) the
// first of `base`, "`base` (2)", "`base` (3)", ... that no set of the pool has, so that the
// list shows it and the user can choose, rename or delete it. An empty `base` changes
// nothing.
void NameNamelessSets(MPersistentObject& pool, const OLCString& base);

}  // namespace quickset_storage

// The stored pool: the shared one with the user's sets laid over it in per-user mode, only
// the user's in per-user mode without a shared one, else a new empty pool. `fresh` is 1
// when something was read, 0 for the new empty pool.
[[nodiscard]] std::unique_ptr<MPersistentObject> LoadQuicksetPool(GDriver* driver, int perUserFlag, int* fresh);
// Stores the user's sets in per-user mode, else the whole pool as "QuicksetPool"; 1 when
// stored, 0 when the store refused it.
int SaveQuicksetPool(const MPersistentObject& pool, int perUserFlag, GDriver* driver);
// True when the store SaveQuicksetPool writes (the user's in per-user mode, else the
// shared one) was found damaged when the pool was loaded.
bool IsQuicksetPoolDamaged(int perUserFlag, GDriver* driver);
