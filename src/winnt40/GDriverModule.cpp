#include "winnt40/GDriverModule.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "driver/GApplicationFlags.h"
#include "driver/GDriverServer.h"
#include "driver/MemoryReserve.h"
#include "platform/modules/Modules.h"
#include "platform/text/CRuntimeText.h"
#include "platform/text/Locale.h"
#include "settings/agent/GNRAProvider.h"
#include "settings/providers/GProviderRegistry.h"
#include "winnt40/GDocumentEventTable.h"
#include "winnt40/GKeepAlive.h"
#include "winnt40/GNTOSFactory.h"
#include "writers/fonts/sources/FontSources.h"

namespace {

constexpr DWORD kModulePathLength = 260;
constexpr const char* kSiblingModule = "KZBAFD32.DLL";

struct ModuleState {
  std::atomic<HINSTANCE> module{nullptr};
  std::unique_ptr<GDocumentEventTable> documentEvents;
  std::unique_ptr<GKeepAlive> keepAlive;
  std::unique_ptr<GNRAProvider> agentProvider;
  bool madeFactory = false;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

// The factory this module installs when no other is installed.
std::unique_ptr<GOSFactory> MakeModuleFactory() { return std::make_unique<GNTOSFactory>(); }

// The registration's answer is not needed: a name registered twice keeps the first.
void RegisterAgentProvider(ModuleState& state) {
  state.agentProvider = std::make_unique<GNRAProvider>();
  static_cast<void>(GProviderRegistry::Instance().Register(state.agentProvider.get(),
                                                           OLCString(GDriverModule::kAgentProviderName)));
}

void UnregisterAgentProvider(ModuleState& state) {
  static_cast<void>(GProviderRegistry::Instance().Unregister(OLCString(GDriverModule::kAgentProviderName)));
  state.agentProvider.reset();
}

// Far-East systems take the ANSI code page for every category; the others for the
// character type only, keeping "C" number and time formats.
void ChooseRuntimeLocale() {
  const WORD primary = GetSystemDefaultLangID() & 0xFF;
  const bool farEast = primary == LANG_CHINESE || primary == LANG_JAPANESE || primary == LANG_KOREAN;
  plat::setlocale(farEast ? plat::LocaleCategory::All : plat::LocaleCategory::CType, ".ACP");
}

// The sibling module lies beside this one; its flags are read once and it is unloaded.
uint32_t ReadApplicationFlags(HINSTANCE module) {
  char path[kModulePathLength + 1] = {};
  const DWORD length = GetModuleFileNameA(module, path, kModulePathLength);
  char* nameStart = path;
  if (length > 0 && length < kModulePathLength) {
    if (char* separator = std::strrchr(path, '\\')) nameStart = separator + 1;
  }
  const size_t room = sizeof(path) - static_cast<size_t>(nameStart - path);
  if (std::strlen(kSiblingModule) >= room) return 0;
  std::strcpy(nameStart, kSiblingModule);
  HMODULE sibling = LoadLibraryA(path);
  if (sibling == nullptr) return 0;
  uint32_t flags = 0;
  using GetAppFlags = DWORD (*)();
  if (auto read = reinterpret_cast<GetAppFlags>(GetProcAddress(sibling, "GetAppFlags"))) flags = read();
  static_cast<void>(FreeLibrary(sibling));  // a module just loaded is always freed
  return flags;
}

}  // namespace

bool GDriverModule::Attach(HINSTANCE module) {
  ModuleState& state = State();
  state.module.store(module);
  if (GOSFactory::Instance() == nullptr) {
    GOSFactory::Install(MakeModuleFactory());
    state.madeFactory = true;
  }
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return false;
  InstallMemoryReserve(kMemoryReserveSize);
  factory->SetModuleHandle(module);
  // Before any font-file handle is bound or font spool file read; the pool's lock comes
  // from the factory.
  FontSources::Install();
  if (GDriverServer::Create() == nullptr) return false;
  state.documentEvents.reset(new (std::nothrow) GDocumentEventTable());
  if (!state.documentEvents) return false;
  RegisterAgentProvider(state);
  ChooseRuntimeLocale();
  if (!state.keepAlive) state.keepAlive = std::make_unique<GKeepAlive>();
  static_cast<void>(state.keepAlive->Start(module));  // the module works without its worker
  GApplicationFlags::Set(ReadApplicationFlags(module));
  return true;
}

void GDriverModule::Detach() {
  ModuleState& state = State();
  // Entries still open are dropped without releasing their handles: the driver server's
  // shutdown below deletes the objects behind them.
  state.documentEvents.reset();
  if (state.keepAlive) {
    static_cast<void>(state.keepAlive->SetDocumentOpen(false));  // false only on a failed wait
    // The block goes with the module, unless a worker still runs on it (a detach at
    // process end): the next start-up makes its own.
    if (!state.keepAlive->IsRunning()) state.keepAlive.reset();
  }
  if (GDriverServer* server = GDriverServer::Instance()) {
    server->FlushCaches();
    server->Shutdown();
    GDriverServer::Destroy();
  }
  if (state.agentProvider) UnregisterAgentProvider(state);
  FontSources::Remove();
  state.module.store(nullptr);
  // The application's flags go with the module, as at unload: a module whose image stays
  // mapped reads them again at its next start-up.
  GApplicationFlags::Set(0);
  RemoveMemoryReserve();
  // The factory goes with the module that made it, as if at unload: a module whose image
  // stays mapped starts its next load with a new one.
  if (state.madeFactory) {
    GOSFactory::Install(nullptr);
    state.madeFactory = false;
  }
}

HINSTANCE GDriverModule::Module() { return State().module.load(); }

GDocumentEventTable* GDriverModule::DocumentEvents() { return State().documentEvents.get(); }

GKeepAlive* GDriverModule::KeepAlive() { return State().keepAlive.get(); }
