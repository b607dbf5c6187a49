#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class GDocumentEventTable;
class GKeepAlive;

// The process-wide state of the module that its entry routine builds when the module is
// loaded and takes down when it is unloaded: the module handle, the operating-system
// services factory, the memory reserve, the driver server, the document-event table,
// the network registry agent provider, the font sources (the font-file pool and the
// fonts' metrics providers), the C run-time locale, the keep-alive worker and the
// application flags of the sibling module (kept in GApplicationFlags).
class GDriverModule {
 public:
  static constexpr size_t kMemoryReserveSize = 1024;
  // The provider name under which the network registry agent provider is registered.
  static constexpr const char* kAgentProviderName = "RUZUR 1.0";

  // Start-up, in its order; false when the factory, the driver server or the
  // document-event table cannot be had (what was made stays for Detach).
  [[nodiscard]] static bool Attach(HINSTANCE module);
  // Shutdown, in its order; each step skips what was never made.
  static void Detach();

  // Null outside Attach..Detach.
  static HINSTANCE Module();
  static GDocumentEventTable* DocumentEvents();
  // The keep-alive block; it outlives Detach, since its worker may still run then.
  static GKeepAlive* KeepAlive();
};
