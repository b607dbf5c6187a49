// Shows the platform layer at work until the driver host exists: a registry value kept
// between runs in a registry file, a helper module loaded by its Windows name, text in a
// code page, a worker thread, and a scripted message box.
#include <cstdio>
#include <string>

#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/RegistryFile.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

const char16_t kDemoKey[] = u"SOFTWARE\\Corvanne\\Z410 Demo";

// Counts the runs in the registry: loads the file, raises the value Runs by one, and saves. With a
// new file the first run prints Runs = 1, the next Runs = 2. A load that fails is no error here;
// it only changes the wording printed.
void ShowRegistryRoundTrip(const std::string& registryFile) {
  auto& registry = plat::Current<plat::Registry>();
  bool loaded = plat::RegistryFile::Load(registry, registryFile);

  HKEY key = nullptr;
  DWORD disposition = 0;
  if (LONG error =
          RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDemoKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
      error != ERROR_SUCCESS) {
    std::printf("registry: HKLM\\%s not opened (error %ld)\n", plat::ToUtf8(kDemoKey).c_str(),
                static_cast<long>(error));
    return;
  }
  DWORD runs = 0;
  // Goes in as the room in runs and comes back as the size of the value read, so it must be set
  // before the query.
  DWORD size = sizeof runs;
  DWORD type = 0;
  // A first run finds no count yet.
  if (RegQueryValueExW(key, u"Runs", nullptr, &type, reinterpret_cast<BYTE*>(&runs), &size) != ERROR_SUCCESS) runs = 0;
  ++runs;
  const bool stored =
      RegSetValueExW(key, u"Runs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&runs), sizeof runs) == ERROR_SUCCESS;
  RegCloseKey(key);

  // A count that could not be stored is not saved, and the line printed then says so.
  bool saved = stored && plat::RegistryFile::Save(registry, registryFile);
  std::printf("registry: %s HKLM\\%s, Runs = %u (%s %s)\n",
              disposition == REG_CREATED_NEW_KEY ? "created" : "opened",
              plat::ToUtf8(kDemoKey).c_str(), runs, loaded ? "loaded from and" : "new,",
              saved ? ("saved to " + registryFile).c_str() : "not saved");
}

void ShowModuleLoad() {
  auto& files = plat::Current<plat::FileSystem>();
  // The module is asked for below by a bare name, so its directory has to be mounted before the
  // load.
  if (!files.Mount(files.ModuleDirectory(), PLATDEMO_MODULE_DIR)) {
    std::printf("module: the module directory could not be mounted\n");
    return;
  }
  HMODULE module = LoadLibraryW(u"kzfake");
  if (!module) {
    std::printf("module: kzfake not loaded (error %u)\n", GetLastError());
    return;
  }
  char16_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  // The cast must match the export's real signature, which nothing checks. A missing export gives
  // null and is printed as 0x0, just like flags that are zero.
  auto getAppFlags = reinterpret_cast<DWORD (*)()>(GetProcAddress(module, "GetAppFlags"));
  std::printf("module: %s, GetAppFlags() = 0x%X\n",
              plat::ToUtf8(std::u16string(path, length)).c_str(), getAppFlags ? getAppFlags() : 0);
  // Comes after the call above, because getAppFlags points into the module.
  FreeLibrary(module);
}

void ShowCodePage() {
  std::u16string text;
  // In code page 932 the byte 83 leads a two-byte character, so these six bytes make three
  // characters and the size printed is 3.
  if (!plat::MultiByteToUtf16(932, "\x83\x65\x83\x58\x83\x67", text)) {
    std::printf("code page 932: not converted\n");
    return;
  }
  std::printf("code page 932: bytes 83 65 83 58 83 67 -> %zu UTF-16 units: %s\n", text.size(),
              plat::ToUtf8(text).c_str());
}

// Raises the int behind the pointer without a lock, which holds because the creating thread reads
// it only after waiting for this one to end. The return value becomes the thread's exit code.
DWORD CountToTen(LPVOID counter) {
  for (int i = 0; i < 10; ++i) ++*static_cast<int*>(counter);
  return 10;
}

void ShowThread() {
  int counter = 0;
  HANDLE thread = CreateThread(nullptr, 0, CountToTen, &counter, 0, nullptr);
  // The counter lives on this function's stack, so the thread must have ended before the function
  // returns. The wait also ensures that the exit code is the final one.
  WaitForSingleObject(thread, INFINITE);
  DWORD code = 0;
  const bool ended = GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  if (!ended) {
    std::printf("thread: no exit code (error %u)\n", GetLastError());
    return;
  }
  std::printf("thread: counted to %d, exit code %u\n", counter, code);
}

void ShowMessageBox() {
  auto& boxes = plat::Current<plat::MessageBoxLog>();
  // The answer has to be scripted before the box is shown, as no user is there to give one.
  boxes.Expect(IDYES);
  int answer = MessageBoxW(nullptr, u"Print a test page?", u"Z410", MB_YESNO);
  std::printf("message box \"Z410\": \"Print a test page?\" answered %s\n",
              answer == IDYES ? "Yes" : "No");
}

}  // namespace

int main(int argc, char** argv) {
  std::string registryFile = argc > 1 ? argv[1] : "platdemo.registry";
  ShowRegistryRoundTrip(registryFile);
  ShowModuleLoad();
  ShowCodePage();
  ShowThread();
  ShowMessageBox();
  return 0;
}
