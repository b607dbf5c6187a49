/*
 * Checks the Win32 module functions on a sandboxed file system. A load resolves the name to a
 * file, opens it and returns a handle; loading the same file again returns that handle with one
 * more reference, and the last FreeLibrary makes it stale. Modules can also be registered in the
 * ModuleTable from plain function pointers, and the same calls find them. Where a test first sets
 * the last error to 0, an older error cannot pass for the expected one.
 */
#include "platform/modules/Modules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/files/Files.h"
#include "platform/files/FileSystem.h"
#include "platform/system/LastError.h"
#include "platform/modules/BinaryType.h"
#include "platform/modules/ModuleTable.h"
#include "platform/text/TextConversion.h"
#include "platform/system/Handles.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"

namespace {

using FakeAdd = int32_t (*)(int32_t, int32_t);
using GetAppFlags = uint32_t (*)();

// Mounts the build's fake helper modules as the module directory.
class ModulesTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    // Bare names are looked up in the module directory, so the helper modules have to appear
    // there.
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
  }

  static std::string FileName(HMODULE module) {
    char16_t buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    // The length returned leaves out the terminator and cuts the buffer down to the text.
    return plat::ToUtf8(std::u16string(buffer, length));
  }
};

int32_t Twice(int32_t value) { return 2 * value; }
int32_t Thrice(int32_t value) { return 3 * value; }

TEST_F(ModulesTest, BareNameWithoutExtensionLoadsTheSharedObjectFromTheModuleDirectory) {
  HMODULE module = LoadLibraryW(u"kzfake");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FileName(module), "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\KZFAKE.DLL");

  // The export comes back as an untyped function pointer. The alias has to match the real
  // signature, as the compiler cannot check it.
  auto add = reinterpret_cast<FakeAdd>(GetProcAddress(module, "FakeAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(40, 2), 42);
  auto flags = reinterpret_cast<GetAppFlags>(GetProcAddress(module, "GetAppFlags"));
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags(), 0x15u);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModulesTest, MissingExportsAnswerNullEvenWhenADependencyHasTheName) {
  HMODULE module = LoadLibraryA("KZFAKE.DLL");
  ASSERT_NE(module, nullptr);
  // malloc and printf belong to the C library, which a symbol lookup in a shared object can reach
  // through its dependencies. They are not the module's own exports, so they must fail like the
  // unknown name.
  for (const char* name : {"NoSuchExport", "malloc", "printf"}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
  }
  // A name pointer with a value below 65536 is an ordinal, not the address of a string.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(uintptr_t{1})), nullptr)
      << "shared objects have no ordinals";
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  FreeLibrary(module);
}

TEST_F(ModulesTest, LoadingAgainCountsReferencesUntilTheLastFree) {
  HMODULE first = LoadLibraryW(u"kzfake.dll");
  // The full path, in other case and without the extension, leads to the same file, so this counts
  // as a second reference.
  HMODULE second = LoadLibraryW(u"C:\\WINDOWS\\SYSTEM32\\spool\\drivers\\W32X86\\3\\KzFake");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetModuleHandleW(u"KZFAKE"), first) << "found by name, no reference taken";

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "FakeAdd"), nullptr) << "one reference is left";
  EXPECT_TRUE(FreeLibrary(first));

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, "FakeAdd"), nullptr) << "a freed handle is stale";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetModuleFileNameW(first, nullptr, 0), 0u);
  EXPECT_EQ(GetModuleHandleW(u"kzfake"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  HMODULE reloaded = LoadLibraryW(u"kzfake");
  EXPECT_NE(reloaded, first) << "handle values are never reused";
  FreeLibrary(reloaded);
}

DWORD UnloadAndExit(LPVOID module) {
  // This call does not return, so no return statement follows; 77 becomes the exit code of the
  // thread.
  FreeLibraryAndExitThread(static_cast<HMODULE>(module), 77);
}

TEST_F(ModulesTest, FreeLibraryAndExitThreadDropsTheReferenceAndEndsTheThread) {
  HMODULE module = LoadLibraryW(u"kzfake");
  // Takes a second reference, one for the thread to drop and one for the FreeLibrary at the end.
  ASSERT_EQ(LoadLibraryW(u"kzfake"), module);
  HANDLE thread = CreateThread(nullptr, 0, UnloadAndExit, module, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The exit code is final only when the thread has ended.
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 77u);
  CloseHandle(thread);

  EXPECT_TRUE(FreeLibrary(module)) << "the thread dropped one of two references";
  EXPECT_EQ(GetModuleHandleW(u"kzfake"), nullptr);
}

TEST_F(ModulesTest, BareNamesAreLookedForInTheModuleDirectoryOnly) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Other", nullptr));
  // Puts a loadable module into what becomes the current directory, under a name that the load
  // below does not find in the module directory.
  ASSERT_TRUE(CopyFileW(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\KZFAKE.DLL",
                        u"C:\\Other\\KZOTHER.DLL", TRUE));
  ASSERT_TRUE(plat::Current<plat::FileSystem>().SetCurrentDirectory(u"C:\\Other"));

  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"kzother"), nullptr) << "neither the current directory nor any other";
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  // A path is followed as given, but a missing extension is still added.
  HMODULE byPath = LoadLibraryW(u"C:\\Other\\kzother");
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(FileName(byPath), "C:\\Other\\KZOTHER.DLL");
  // This resolves against the current directory set above. It is the second load of one file, so
  // two frees follow.
  HMODULE relative = LoadLibraryW(u".\\KZOTHER.DLL");
  EXPECT_EQ(relative, byPath) << "a relative path is a path, not a bare name";
  FreeLibrary(relative);
  FreeLibrary(byPath);
}

TEST_F(ModulesTest, FilesThatAreNoModulesFailCleanly) {
  auto& files = plat::Current<plat::FileSystem>();
  // The file is written by its host path, where the directory C stands for the drive. The stream
  // is a temporary that closes at the end of the statement, so the content is complete before the
  // load.
  std::ofstream(files.SandboxRoot() / "C" / "bogus.dll") << "not a shared object";
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"C:\\bogus.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  // A directory counts as a module not found, not as a file of bad format.
  EXPECT_EQ(LoadLibraryW(u"C:\\WINDOWS"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(u""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(ModulesTest, ModuleFilesAreThirtyTwoBitBinariesAndOtherFilesAreNone) {
  auto& files = plat::Current<plat::FileSystem>();
  std::ofstream(files.SandboxRoot() / "C" / "bogus.dll") << "not a shared object";
  HMODULE module = LoadLibraryW(u"KZFAKE.DLL");
  ASSERT_NE(module, nullptr);
  char16_t path[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(module, path, MAX_PATH), 0u);
  // The 77 shows whether the call wrote to its output: success replaces it, and the failures below
  // have to leave it.
  DWORD type = 77;
  EXPECT_TRUE(GetBinaryTypeW(path, &type));
  EXPECT_EQ(type, SCS_32BIT_BINARY);
  FreeLibrary(module);
  const struct {
    const char16_t* path;
    DWORD error;
  } failures[] = {{u"C:\\bogus.dll", ERROR_BAD_EXE_FORMAT},
                  {u"C:\\missing.dll", ERROR_FILE_NOT_FOUND},
                  {u"C:\\WINDOWS", ERROR_FILE_NOT_FOUND},
                  {u"", ERROR_INVALID_PARAMETER}};
  for (const auto& f : failures) {
    type = 77;
    EXPECT_FALSE(GetBinaryTypeW(f.path, &type));
    EXPECT_EQ(GetLastError(), f.error);
    EXPECT_EQ(type, 77u);
  }
}

TEST_F(ModulesTest, RegisteredModulesAreFoundByNameAndExportByNameAndOrdinal) {
  auto& modules = plat::Current<plat::ModuleTable>();
  HMODULE own = modules.RegisterDriverModule(
      u"Z410UI.DLL", {{"Twice", plat::ToFarProc(&Twice)}}, {{7, plat::ToFarProc(&Thrice)}});
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(FileName(own), "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410UI.DLL");
  // Names are compared without regard to case, so this is the same module again, and it is refused
  // instead of replacing the first.
  EXPECT_EQ(modules.RegisterDriverModule(u"z410ui.dll", {}), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

  // Adds a reference to the one held by the registration; the FreeLibrary below gives back only
  // this one.
  EXPECT_EQ(LoadLibraryW(u"z410ui"), own);
  auto twice = reinterpret_cast<int32_t (*)(int32_t)>(GetProcAddress(own, "Twice"));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(21), 42);
  // The ordinal travels in the pointer value itself and leads to Thrice.
  auto thrice = reinterpret_cast<int32_t (*)(int32_t)>(
      GetProcAddress(own, reinterpret_cast<LPCSTR>(uintptr_t{7})));
  ASSERT_NE(thrice, nullptr);
  EXPECT_EQ(thrice(5), 15);
  EXPECT_EQ(GetProcAddress(own, reinterpret_cast<LPCSTR>(uintptr_t{8})), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  EXPECT_TRUE(FreeLibrary(own));
  EXPECT_EQ(GetModuleHandleW(u"Z410UI.DLL"), own) << "the registration keeps its reference";

  // Register takes a full path, so this module can lie outside the module directory, where only
  // its path finds it.
  HMODULE elsewhere = modules.Register(u"C:\\Vendor\\KZEXT.DLL", {});
  EXPECT_EQ(LoadLibraryW(u"C:\\vendor\\kzext.dll"), elsewhere);
  EXPECT_EQ(LoadLibraryW(u"KZEXT"), nullptr) << "not in the module directory";
}

TEST_F(ModulesTest, ModuleFileNameOfTheHostAndTruncation) {
  auto& files = plat::Current<plat::FileSystem>();
  // A null module means the host executable.
  EXPECT_EQ(FileName(nullptr), "C:\\WINDOWS\\EXPLORER.EXE");
  EXPECT_EQ(FileName(GetModuleHandleW(nullptr)), "C:\\WINDOWS\\EXPLORER.EXE");
  ASSERT_TRUE(files.SetHostExecutablePath(u"C:\\Program Files\\App\\APP.EXE"));
  EXPECT_EQ(FileName(nullptr), "C:\\Program Files\\App\\APP.EXE");

  char16_t wide[8];
  SetLastError(0);
  // Seven characters and the terminator fill the eight places, and the return value is then the
  // size of the buffer.
  EXPECT_EQ(GetModuleFileNameW(nullptr, wide, 8), 8u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(wide), u"C:\\Prog") << "cut and NUL-terminated";

  char narrow[64];
  EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 64), 28u);
  EXPECT_STREQ(narrow, "C:\\Program Files\\App\\APP.EXE");
  // The path has 28 characters and needs 29 places. With 28 the call answers 28, just as it did
  // for the complete copy above, so only the last error tells a cut name from a whole one.
  EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 28), 28u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(narrow), "C:\\Program Files\\App\\APP.EX");
  EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // The host's handle is a valid one, so the error is about the export and not about the handle.
  EXPECT_EQ(GetProcAddress(GetModuleHandleW(nullptr), "Anything"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

// The loader calls a module's entry routine with reason 1 once it is opened and with
// reason 0 when its last reference goes; further loads only count references.
TEST_F(ModulesTest, TheEntryRoutineRunsAtLoadAndAtTheLastFree) {
  // The entry routine's calls show up in the environment, one digit for each. Values from earlier
  // have to go first, since they would spoil the expected digits or make the load fail.
  unsetenv("KZMAIN_CALLS");
  unsetenv("KZMAIN_REFUSE");
  HMODULE module = LoadLibraryW(u"KZMAIN.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_STREQ(getenv("KZMAIN_CALLS"), "1");
  HMODULE again = LoadLibraryA("kzmain");
  EXPECT_EQ(again, module);
  EXPECT_TRUE(FreeLibrary(again));
  // Neither the second load nor its free reaches the entry routine.
  EXPECT_STREQ(getenv("KZMAIN_CALLS"), "1");
  EXPECT_TRUE(FreeLibrary(module));
  // These are two digits, 1 for the load and 0 for the last free.
  EXPECT_STREQ(getenv("KZMAIN_CALLS"), "10");
  unsetenv("KZMAIN_CALLS");
}

TEST_F(ModulesTest, AModuleWhoseEntryRoutineRefusesToAttachIsUnloadedAndTheLoadFails) {
  unsetenv("KZMAIN_CALLS");
  setenv("KZMAIN_REFUSE", "1", 1);
  SetLastError(0);
  // The entry routine runs with reason 1, refuses, and runs again with reason 0 before the load
  // gives up, so no handle is left to free.
  EXPECT_EQ(LoadLibraryW(u"KZMAIN.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  EXPECT_STREQ(getenv("KZMAIN_CALLS"), "10") << "detached after the refusal";
  EXPECT_EQ(GetModuleHandleW(u"KZMAIN.DLL"), nullptr);
  // The environment belongs to the process, so a setting left behind would make later loads of
  // this module fail too.
  unsetenv("KZMAIN_REFUSE");
  unsetenv("KZMAIN_CALLS");
}

}  // namespace
