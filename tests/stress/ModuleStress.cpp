// The fixture module loaded and freed from every thread at once, so that the last free of
// one thread meets the first load of another, while others look it up by name: every
// load must answer a working module, and every free of a handle the thread loaded must
// succeed.

#include <string>

#include "Scenarios.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"

namespace stress {
namespace {

using FakeAdd = int32_t (*)(int32_t, int32_t);

void LoadCallAndFree(StressRun& run, int thread, int round) {
  HMODULE module = LoadLibraryW(u"kzfake");
  if (!run.Check(module != nullptr, "fixture module not loaded")) return;
  auto add = reinterpret_cast<FakeAdd>(GetProcAddress(module, "FakeAdd"));
  run.Check(add != nullptr && add(thread, round) == thread + round, "fixture module's export does not work");
  char16_t name[260];
  run.Check(GetModuleFileNameW(module, name, 260) != 0, "loaded module has no file name");
  if (round % 2 == 0) {
    HMODULE again = LoadLibraryW(u"KZFAKE.DLL");
    run.Check(again == module, "a second load of a loaded module answered another handle");
    run.Check(FreeLibrary(again) != FALSE, "second reference not freed");
  }
  run.Check(GetModuleHandleW(u"kzfake") == module, "a loaded module is not found by name");
  run.Check(FreeLibrary(module) != FALSE, "module not freed");
}

}  // namespace

void ModuleStress(StressRun& run) {
  auto& files = plat::Current<plat::FileSystem>();
  if (!run.Check(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()), "module directory not mounted")) return;
  run.OnAllThreads([&](int thread) {
    for (int round = 0; round < run.Iterations(); ++round) LoadCallAndFree(run, thread, round);
  });
  run.Check(GetModuleHandleW(u"kzfake") == nullptr, "the module stayed loaded after every reference was freed");
}

}  // namespace stress
