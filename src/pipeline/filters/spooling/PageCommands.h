#pragma once

#include "model/core/MCountedRef.h"
#include "pipeline/GCommandRef.h"

class GPageEnd;
class GPageStart;

namespace pipeline {

// Reads and changes a page's page start and page end: in a spooled page the first record
// of the class; in an in-memory page the first one found in its children, in nested
// composites or in a nested spooled page. A changed command found in a spooled page is
// written back into that page's file.
class PageCommands {
 public:
  explicit PageCommands(const GCommandRef& page);
  PageCommands(const PageCommands&) = delete;
  PageCommands& operator=(const PageCommands&) = delete;
  // Writes back what was marked changed and closes the spooled pages it opened.
  ~PageCommands();

  GPageStart* Start() const;
  GPageEnd* End() const;
  void StartChanged() { startChanged_ = true; }
  void EndChanged() { endChanged_ = true; }

  // A command found in a page, with the spooled page that holds it (none in memory).
  struct Found {
    MCountedRef command;
    GCommandRef spooledHolder;
  };

 private:
  GCommandRef page_;
  Found start_;
  Found end_;
  bool startChanged_ = false;
  bool endChanged_ = false;
};

}  // namespace pipeline
