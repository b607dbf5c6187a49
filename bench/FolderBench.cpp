// Creating, opening and deleting a file of the simulated machine in a folder that already
// holds 10, 10,000 or 100,000 files. Each iteration creates a new file (CREATE_NEW, a
// name the folder does not hold yet, so the layer must know that no other spelling of
// it exists), closes it, opens it again (OPEN_EXISTING), closes it and deletes it. The
// cost must not grow with the folder: the time per iteration is one such cycle.
//
// The folder is filled on the host, behind the layer's back, before the clock starts, so
// that a slow layer does not make the set-up quadratic; the layer must notice the files.
//
// BM_HostCycle does the same with the host's own calls on the same folder: the floor, which
// grows a little with the folder on the host's file system itself.
//
// BM_TempFileName creates through GetTempFileNameW instead, as the page spool does: the
// file under the next free number; then deletes it.
//
// BM_IndexAlone asks the folder index alone, on the same folder, what a cycle asks of it:
// that a new name is free, then (the file made) where it is in another case, then that it
// went; no file is made. Its time is the index's own share of a cycle.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/files/FolderIndex.h"
#include "platform/system/Handles.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

std::string HostFolder(const std::u16string& folder) {
  auto& files = plat::Current<plat::FileSystem>();
  return files.Locate(*files.FullPath(folder)).hostPath.string();
}

// A folder named after its size, filled once on the host with `count` files.
std::u16string FilledFolder(int count) {
  const std::u16string folder = u"C:\\folderbench" + plat::FromUtf8(std::to_string(count));
  if (CreateDirectoryW(folder.c_str(), nullptr) == FALSE) return folder;  // filled before
  const std::string host = HostFolder(folder);
  for (int i = 0; i < count; ++i) {
    const std::string name = host + "/Existing File " + std::to_string(i) + ".dat";
    const int descriptor = ::open(name.c_str(), O_CREAT | O_WRONLY, 0666);
    if (descriptor < 0) std::abort();
    ::close(descriptor);
  }
  return folder;
}

HANDLE Open(const std::u16string& path, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  return file;
}

void BM_CreateOpenDelete(benchmark::State& state) {
  const std::u16string folder = FilledFolder(static_cast<int>(state.range(0)));
  long round = 0;
  for (auto _ : state) {
    const std::u16string path = folder + u"\\new " + plat::FromUtf8(std::to_string(round++)) + u".tmp";
    CloseHandle(Open(path, CREATE_NEW));
    CloseHandle(Open(path, OPEN_EXISTING));
    if (DeleteFileW(path.c_str()) == FALSE) std::abort();
  }
}
BENCHMARK(BM_CreateOpenDelete)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int OpenOnHost(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags, 0666);
  if (descriptor < 0) std::abort();
  return descriptor;
}

void BM_HostCycle(benchmark::State& state) {
  const std::string folder = HostFolder(FilledFolder(static_cast<int>(state.range(0))));
  long round = 0;
  for (auto _ : state) {
    const std::string path = folder + "/new " + std::to_string(round++) + ".tmp";
    ::close(OpenOnHost(path, O_CREAT | O_EXCL | O_RDWR));
    ::close(OpenOnHost(path, O_RDWR));
    if (::unlink(path.c_str()) != 0) std::abort();
  }
}
BENCHMARK(BM_HostCycle)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TempFileName(benchmark::State& state) {
  const std::u16string folder = FilledFolder(static_cast<int>(state.range(0)));
  WCHAR name[MAX_PATH + 1];
  for (auto _ : state) {
    if (GetTempFileNameW(folder.c_str(), u"pg", 0, name) == 0) std::abort();
    if (DeleteFileW(name) == FALSE) std::abort();
  }
}
BENCHMARK(BM_TempFileName)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_IndexAlone(benchmark::State& state) {
  const std::filesystem::path folder = HostFolder(FilledFolder(static_cast<int>(state.range(0))));
  plat::FolderIndex index;
  if (index.Find(folder, u"Existing File 0.DAT") == std::nullopt) std::abort();  // reads the folder
  long round = 0;
  for (auto _ : state) {
    const std::string name = "new " + std::to_string(round++) + ".tmp";
    if (index.Find(folder, plat::FromUtf8(name)) != std::nullopt) std::abort();
    plat::FolderIndex::Change(index, folder / name).Added(folder / name);
    if (index.Find(folder, plat::FromUtf8("NEW " + name.substr(4))) != name) std::abort();
    plat::FolderIndex::Change(index, folder / name).Removed(folder / name);
  }
}
BENCHMARK(BM_IndexAlone)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
