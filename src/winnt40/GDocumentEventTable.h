#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "platform/WinTypes.h"

class GLock;

// Which driver-server handle each printer device context holds, from its CREATEDCPRE
// event to its DELETEDC event, keyed by the printer handle. One per process. Every
// operation takes the table's lock for the table operation alone.
class GDocumentEventTable {
 public:
  using ServerHandle = uint32_t;

  // Makes its lock through the operating-system services factory.
  GDocumentEventTable();
  ~GDocumentEventTable();
  GDocumentEventTable(const GDocumentEventTable&) = delete;
  GDocumentEventTable& operator=(const GDocumentEventTable&) = delete;

  // Records the handle for the printer. When one was recorded for it before, it is
  // overwritten: the answer is true and `replaced` holds the handle it held.
  [[nodiscard]] bool Insert(HANDLE printer, ServerHandle handle, ServerHandle& replaced);
  // The handle recorded for the printer.
  [[nodiscard]] bool Find(HANDLE printer, ServerHandle& handle);
  // Drops the printer's entry; answers the number of entries left.
  size_t Remove(HANDLE printer);
  size_t Count();

 private:
  std::atomic<GLock*> lock_{nullptr};
  std::map<HANDLE, ServerHandle> entries_;
};
