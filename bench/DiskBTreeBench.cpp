// Inserts, looks up and removes N 16-byte keys in the disk B-tree (order 10, 10-node
// cache, as the on-disk composites use it) and, when SQLite is available, does the
// same work in an SQLite table keyed by the same bytes; a third benchmark runs both
// and reports the time ratio.
//
// Why the comparison is fair: both get the same keys in the same order, files in the
// same directory of the simulated drive, no syncing, and the same memory for pages
// (the B-tree's node cache and file buffer against SQLite's page cache). The B-tree
// hands every change to the OS before the call returns, so it is compared with SQLite
// committing every statement (the same durability) and, beside that, with SQLite
// batching each phase into one transaction. Neither side syncs or journals to disk;
// the B-tree keeps its undo bytes in memory, SQLite keeps none. The B-tree's file reads
// and writes its pages in repeated use through a shared mapping: the bytes stay in the
// OS's page cache, which SQLite's reads and writes also go through, and a store into the
// mapping is the OS's when it is made, as SQLite's write calls are; the process holds
// no more memory for it.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/World.h"

#ifdef Z410_HAVE_SQLITE3
#include <sqlite3.h>
#endif

namespace {

using Key = std::array<char, 16>;

constexpr uint32_t kCachedNodes = 10;
// The B-tree's memory for pages: its node cache (488-byte nodes) and its file's buffer.
constexpr int64_t kCacheBytes = 16 * 1024;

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
// opens them through the platform's C run-time mapping.
std::string ScratchFile(const char* name) { return std::string("C:\\") + name; }

// Host file calls made by each phase, summed over the runs.
struct PhaseCalls {
  uint64_t insert = 0;
  uint64_t lookUp = 0;
  uint64_t remove = 0;
};

void RunDiskBTree(const std::vector<Key>& keys, const std::string& path, PhaseCalls& calls) {
  plat::remove(path.c_str());
  {
    OLFileSpaceManager manager(path.c_str());
    OLDiskBTree tree(manager, kCachedNodes, false, 16, true);
    int32_t value = 0;
    uint64_t mark = plat::HostFileCallCount();
    auto phaseEnds = [&mark](uint64_t& phase) {
      const uint64_t now = plat::HostFileCallCount();
      phase += now - mark;
      mark = now;
    };
    for (size_t i = 0; i < keys.size(); ++i)
      benchmark::DoNotOptimize(tree.InsertKey({keys[i].data(), 16}, static_cast<int32_t>(i)));
    phaseEnds(calls.insert);
    std::string found;
    for (const Key& key : keys) benchmark::DoNotOptimize(tree.LookUpKey({key.data(), 16}, found, value));
    phaseEnds(calls.lookUp);
    for (const Key& key : keys) benchmark::DoNotOptimize(tree.RemoveKey({key.data(), 16}, found, value));
    phaseEnds(calls.remove);
    if (tree.HadError()) std::fprintf(stderr, "disk B-tree: %s\n", manager.ErrorText().c_str());
  }
  plat::remove(path.c_str());
}

// The counters calls_insert, calls_lookup and calls_remove are the host file calls
// (system calls) per operation of each phase.
void BM_DiskBTree(benchmark::State& state) {
  const auto keys = MakeKeys(state.range(0));
  const std::string path = ScratchFile("z410_bench_disk_btree.bin");
  PhaseCalls calls;
  for (auto _ : state) RunDiskBTree(keys, path, calls);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
  const double operations = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
  state.counters["calls_insert"] = benchmark::Counter(static_cast<double>(calls.insert) / operations);
  state.counters["calls_lookup"] = benchmark::Counter(static_cast<double>(calls.lookUp) / operations);
  state.counters["calls_remove"] = benchmark::Counter(static_cast<double>(calls.remove) / operations);
}
BENCHMARK(BM_DiskBTree)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);

#ifdef Z410_HAVE_SQLITE3

// The host path of a file on the simulated drive: SQLite's file lies beside the B-tree's.
std::string HostPathOf(const std::string& windowsPath) {
  auto& files = plat::Current<plat::FileSystem>();
  const std::u16string wide(windowsPath.begin(), windowsPath.end());
  return files.Locate(*files.FullPath(wide)).hostPath.string();
}

// How SQLite commits: every statement on its own (each change handed to the OS when the
// call returns, as the B-tree's write-through cache does), or one transaction per phase
// (what a user who batches picks).
enum class Commit { kEveryOperation, kPerPhase };

// The same work in SQLite: a keyed table without row ids, no journal, no syncing,
// prepared statements, and a page cache of the B-tree's budget (kCacheBytes).
void RunSqlite(const std::vector<Key>& keys, const std::string& path, Commit commit) {
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string setup = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-" +
                            std::to_string(kCacheBytes / 1024) +
                            "; CREATE TABLE t(k BLOB PRIMARY KEY, v INTEGER) WITHOUT ROWID;";
  sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  auto phase = [&](const char* sql, bool bindValue) {
    sqlite3_stmt* statement = nullptr;
    if (commit == Commit::kPerPhase) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    for (size_t i = 0; i < keys.size(); ++i) {
      sqlite3_bind_blob(statement, 1, keys[i].data(), 16, SQLITE_STATIC);
      if (bindValue) sqlite3_bind_int(statement, 2, static_cast<int>(i));
      while (sqlite3_step(statement) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    if (commit == Commit::kPerPhase) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  };
  phase("INSERT OR IGNORE INTO t(k, v) VALUES(?1, ?2)", true);
  phase("SELECT v FROM t WHERE k = ?1", false);
  phase("DELETE FROM t WHERE k = ?1", false);
  sqlite3_close(db);
  std::remove(path.c_str());
}

void BM_Sqlite(benchmark::State& state) {
  const auto keys = MakeKeys(state.range(0));
  const std::string path = HostPathOf(ScratchFile("z410_bench_sqlite.db"));
  const auto commit = static_cast<Commit>(state.range(1));
  for (auto _ : state) RunSqlite(keys, path, commit);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_Sqlite)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"n", "batched"})
    ->Unit(benchmark::kMillisecond);

// Runs both workloads each iteration; the counter "disk_over_sqlite" is the disk
// B-tree's time divided by SQLite's, with SQLite committing every operation
// (batched=0) or once per phase (batched=1).
void BM_DiskBTreeOverSqlite(benchmark::State& state) {
  const auto keys = MakeKeys(state.range(0));
  const auto commit = static_cast<Commit>(state.range(1));
  const std::string diskPath = ScratchFile("z410_bench_ratio_disk.bin");
  const std::string sqlitePath = HostPathOf(ScratchFile("z410_bench_ratio_sqlite.db"));
  double diskSeconds = 0;
  double sqliteSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    PhaseCalls calls;
    RunDiskBTree(keys, diskPath, calls);
    const auto middle = Clock::now();
    RunSqlite(keys, sqlitePath, commit);
    const auto end = Clock::now();
    diskSeconds += std::chrono::duration<double>(middle - start).count();
    sqliteSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["disk_ms"] = benchmark::Counter(diskSeconds * 1e3 / static_cast<double>(state.iterations()));
  state.counters["sqlite_ms"] = benchmark::Counter(sqliteSeconds * 1e3 / static_cast<double>(state.iterations()));
  state.counters["disk_over_sqlite"] = benchmark::Counter(diskSeconds / sqliteSeconds);
}
BENCHMARK(BM_DiskBTreeOverSqlite)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"n", "batched"})
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace
