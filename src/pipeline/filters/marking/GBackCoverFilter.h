#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "model/core/GCountedPtr.h"
#include "ol/strings/OLCString.h"
#include "pipeline/filters/GVersionOnlyFilter.h"

class GCommandComposite;

// Adds a back cover to a document: one blank page from a chosen tray on a chosen media
// type, appended at the document end. The tray and media type come from the document's
// first page (mode 1) or from the settings (mode 2). A two-sided document (not printed
// through manual duplex) whose last sheet would carry the cover on its back gets one
// more blank page first, so that the cover is a sheet of its own. The count follows
// sheets rather than pages: a change of paper, media type or tray between pages starts
// a new sheet.
class GBackCoverFilter : public ConcretePersistable<GBackCoverFilter, GVersionOnlyFilter<1111>> {
 public:
  static constexpr uint16_t kClassId = 1111;
  enum Mode : int16_t { kOff = 0, kUseFirstPage = 1, kUseSettings = 2 };

  GBackCoverFilter() = default;
  explicit GBackCoverFilter(const int32_t& id) : ConcretePersistable(id) {}
  // Copies the peripheral part; the job's fields start empty.
  GBackCoverFilter(const GBackCoverFilter& other) : ConcretePersistable(other) {}
  GBackCoverFilter& operator=(const GBackCoverFilter&) = delete;

  GCommandRef ExecuteCommand(const GCommandRef& command) override;
  // Decides the mode for the document and enables or disables the filter; 0.
  uint16_t StartDocument(GDocumentStart* command) override;

  int16_t CoverMode() const { return mode_; }
  int32_t PageCount() const { return pageCount_; }
  int16_t CoverTray() const { return coverTray_; }
  const OLCString& CoverMediaType() const { return coverMediaType_; }

 private:
  void CountPage(GCommand& pageStart);
  // The blank page, the cover and the document end; the document end alone when no page
  // was seen or the first page did not say where the cover comes from.
  GCommandRef EndDocumentWithCover(const GCommandRef& end);
  // A page start on a deep copy of the last page's state, and its page end.
  void AppendPage(GCommandComposite& composite, bool asCover) const;

  GCountedPtr lastPageState_;
  int32_t pageCount_ = 0;
  int16_t mode_ = kOff;
  int16_t duplex_ = 0;
  int16_t coverTray_ = 0;
  OLCString coverMediaType_;
  // Mode 1 takes the cover's tray and media type from the first page; it may lack them.
  bool coverKnown_ = false;
  int16_t lastMediaCode_ = 0;
  int16_t lastInputBin_ = 0;
  OLCString lastMediaType_;
  int32_t manualDuplex_ = 0;
};
