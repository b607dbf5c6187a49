#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"

class GCommand;
class GDocumentStart;
class GPageEnd;
class GPageStart;
class MPersistentObject;

namespace pipeline {

class JobDriver;

// The spooling that the page-reordering filters share: the document composite being
// built for output, the list of spooled pages and the page being spooled. A page goes
// into a file of its own, created exclusively in the job driver's spool directory under
// a name no other job or filter can hold, with its downloaded fonts in a font spool file
// beside it. Every page file is removed when the last reference to its page goes (the
// list, the emitted document, a later filter), and to its repeats (which read it until
// they are written); the font files are the job's font database's to delete. The page spool lock is taken for each step, never held between
// calls, so that a job that stops mid-page blocks no other job.
class PageSpool {
 public:
  // The prefix of the page files' names (three letters) and the font files' extension.
  PageSpool(const char16_t* pagePrefix, const char16_t* fontExtension);
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  // Whether the job driver's spool directory is there to take page files.
  [[nodiscard]] static bool CanSpoolFor(const JobDriver* driver);
  // Drops everything, keeps the job driver and starts a document composite with the
  // command.
  void StartDocument(GDocumentStart* start);
  // Drops the pages, the document composite and the page being spooled.
  void Clear();
  // Forgets the job driver and the pages (an emitted document keeps what it holds).
  void EndDocument();

  JobDriver* Driver() const { return driver_; }
  bool HasDocument() const { return static_cast<bool>(document_); }

  // Opens the page's file and stores its spool description, the page start and a null
  // command; false when the file cannot be made or written (nothing is left of it).
  [[nodiscard]] bool BeginPage(GPageStart* start);
  bool IsSpoolingPage() const { return static_cast<bool>(current_); }
  // Adds the command to the page being spooled; false when there is none or its file
  // failed.
  [[nodiscard]] bool Spool(GCommand* command);
  // Stores the page end and closes the file: the finished page, or none when the file
  // failed. The page is no longer the one being spooled either way.
  [[nodiscard]] GCommandRef FinishPage(GPageEnd* end);
  // Saves the job's font database into the font file of the last page begun.
  [[nodiscard]] bool SaveFonts();

  // The page list: the same page may stand in several entries. A job of many pages holds
  // them all, so the list grows a block at a time and never copies itself.
  using PageList = std::deque<GCommandRef>;
  void Link(const GCommandRef& page) { pages_.push_back(page); }
  const PageList& Pages() const { return pages_; }
  // Lets go of the page list once its pages are in the document composite.
  void DropPages() { PageList().swap(pages_); }
  // Adds a page to the document composite.
  void Emit(const GCommandRef& page);
  // Room in the document composite for this many more pages and the document's end.
  void ReserveDocument(size_t pages);
  // Hands the document composite over; none when there is none.
  [[nodiscard]] GCommandRef TakeDocument() { return std::move(document_); }
  // Adds a command to the document composite, when there is one.
  void AddToDocument(GCommand* command);
  GCommand* Document() const { return document_.Get(); }
  // A new, empty document composite in place of the one emitted.
  void RenewDocument();

  const char16_t* PagePrefix() const { return pagePrefix_; }
  const char16_t* FontExtension() const { return fontExtension_; }
  // The file names of the last page begun (tests look at them).
  const OLWString& PageFileName() const { return pageFile_; }
  const OLWString& FontFileName() const { return fontFile_; }

  // Another entry for a page: a spooled page that reads the page's file until one of them
  // is written, when the one written takes a copy of its own (so that a later filter that
  // rewrites pages rewrites each entry once, and repeats that no one rewrites take no room
  // on disk); an in-memory page deep-copied; the pieces of an in-memory group each
  // repeated.
  [[nodiscard]] static GCommandRef Repeat(const GCommandRef& page);

  // A page that holds only a page start on a deep copy of the state and a page end.
  [[nodiscard]] static GCommandRef BlankPage(const MPersistentObject* state);

 private:
  [[nodiscard]] static GCommandRef RepeatPieces(const GCommandRef& page);

  const char16_t* pagePrefix_;
  const char16_t* fontExtension_;
  JobDriver* driver_ = nullptr;
  OLWString directory_;
  OLWString pageFile_;
  OLWString fontFile_;
  PageList pages_;
  GCommandRef document_;
  GCommandRef current_;
};

}  // namespace pipeline
