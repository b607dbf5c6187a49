#pragma once

#include "model/core/MCountedRef.h"
#include "pipeline/GCommandRef.h"

class GPageEnd;
class GPageStart;

namespace pipeline {

// Reads and changes a page's page start and page end, in an in-memory page (the first
// found, also in nested composites) or in a spooled page (the first record of the class,
// written back when changed).
class PageCommands {
 public:
  explicit PageCommands(const GCommandRef& page);
  PageCommands(const PageCommands&) = delete;
  PageCommands& operator=(const PageCommands&) = delete;
  // Writes back what was marked changed.
  ~PageCommands();

  GPageStart* Start() const;
  GPageEnd* End() const;
  void StartChanged() { startChanged_ = true; }
  void EndChanged() { endChanged_ = true; }

 private:
  GCommandRef page_;
  MCountedRef start_;
  MCountedRef end_;
  bool startChanged_ = false;
  bool endChanged_ = false;
};

}  // namespace pipeline
