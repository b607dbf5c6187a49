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
  // Whether a spooled page looked at could not be read back as it was written (its file
  // is missing, damaged or changed since): what was found there is not the page.
  bool Unreadable() const { return start_.unreadable || end_.unreadable; }
  void StartChanged() { startChanged_ = true; }
  void EndChanged() { endChanged_ = true; }

  // A command found in a page, with the spooled page that holds it (none in memory).
  struct Found {
    MCountedRef command;
    GCommandRef spooledHolder;
    bool unreadable = false;
  };

 private:
  GCommandRef page_;
  Found start_;
  Found end_;
  bool startChanged_ = false;
  bool endChanged_ = false;
};

}  // namespace pipeline
