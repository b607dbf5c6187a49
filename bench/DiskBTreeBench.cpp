// Inserts, looks up and removes N 16-byte keys in the disk B-tree (order 10, 10-node
// cache, as the on-disk composites use it) and, when SQLite is available, does the
// same work in an SQLite table keyed by the same bytes; a third benchmark runs both
// and reports the time ratio.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "platform/files/CRuntimeFiles.h"

#ifdef Z410_HAVE_SQLITE3
#include <sqlite3.h>
#endif

namespace {

using Key = std::array<char, 16>;

std::vector<Key> MakeKeys(int64_t n) {
  std::vector<Key> keys(static_cast<size_t>(n));
  std::mt19937_64 random(410);
  for (Key& key : keys) {
    const uint64_t high = random();
    const uint64_t low = random();
    std::memcpy(key.data(), &high, 8);
    std::memcpy(key.data() + 8, &low, 8);
  }
  return keys;
}

// Files on the simulated machine's drive, where the module's files live: the B-tree
// opens them through the platform's C run-time mapping. SQLite's file is a host path.
std::string ScratchFile(const char* name) { return std::string("C:\\") + name; }
std::string HostScratchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void RunDiskBTree(const std::vector<Key>& keys, const std::string& path) {
  plat::remove(path.c_str());
  {
    OLFileSpaceManager manager(path.c_str());
    OLDiskBTree tree(manager, 10, false, 16, true);
    int32_t value = 0;
    for (size_t i = 0; i < keys.size(); ++i) tree.InsertKey({keys[i].data(), 16}, static_cast<int32_t>(i));
    std::string found;
    for (const Key& key : keys) benchmark::DoNotOptimize(tree.LookUpKey({key.data(), 16}, found, value));
    for (const Key& key : keys) tree.RemoveKey({key.data(), 16}, found, value);
    if (tree.HadError()) std::fprintf(stderr, "disk B-tree: %s\n", manager.ErrorText().c_str());
  }
  plat::remove(path.c_str());
}

void BM_DiskBTree(benchmark::State& state) {
  const auto keys = MakeKeys(state.range(0));
  const std::string path = ScratchFile("z410_bench_disk_btree.bin");
  for (auto _ : state) RunDiskBTree(keys, path);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_DiskBTree)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

#ifdef Z410_HAVE_SQLITE3

// Same work in SQLite: a keyed table without row ids, no journal, no syncing, one
// transaction per phase, prepared statements.
void RunSqlite(const std::vector<Key>& keys, const std::string& path) {
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
               "CREATE TABLE t(k BLOB PRIMARY KEY, v INTEGER) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  auto phase = [&](const char* sql, bool bindValue) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    for (size_t i = 0; i < keys.size(); ++i) {
      sqlite3_bind_blob(statement, 1, keys[i].data(), 16, SQLITE_STATIC);
      if (bindValue) sqlite3_bind_int(statement, 2, static_cast<int>(i));
      while (sqlite3_step(statement) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  };
  phase("INSERT OR IGNORE INTO t(k, v) VALUES(?1, ?2)", true);
  phase("SELECT v FROM t WHERE k = ?1", false);
  phase("DELETE FROM t WHERE k = ?1", false);
  sqlite3_close(db);
  std::remove(path.c_str());
}

void BM_Sqlite(benchmark::State& state) {
  const auto keys = MakeKeys(state.range(0));
  const std::string path = HostScratchFile("z410_bench_sqlite.db");
  for (auto _ : state) RunSqlite(keys, path);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_Sqlite)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

// Runs both workloads each iteration; the counter "disk_over_sqlite" is the disk
// B-tree's time divided by SQLite's.
void BM_DiskBTreeOverSqlite(benchmark::State& state) {
  const auto keys = MakeKeys(state.range(0));
  const std::string diskPath = ScratchFile("z410_bench_ratio_disk.bin");
  const std::string sqlitePath = HostScratchFile("z410_bench_ratio_sqlite.db");
  double diskSeconds = 0;
  double sqliteSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    RunDiskBTree(keys, diskPath);
    const auto middle = Clock::now();
    RunSqlite(keys, sqlitePath);
    const auto end = Clock::now();
    diskSeconds += std::chrono::duration<double>(middle - start).count();
    sqliteSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["disk_ms"] = benchmark::Counter(diskSeconds * 1e3 / static_cast<double>(state.iterations()));
  state.counters["sqlite_ms"] = benchmark::Counter(sqliteSeconds * 1e3 / static_cast<double>(state.iterations()));
  state.counters["disk_over_sqlite"] = benchmark::Counter(diskSeconds / sqliteSeconds);
}
BENCHMARK(BM_DiskBTreeOverSqlite)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
