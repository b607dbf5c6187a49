/*
 * Follows the pages of a document and puts a composite with the cover in place of its document
 * end. StartDocument settles the mode and resets the count, CountPage keeps the latest page's
 * state and the sheet side it falls on, and EndDocumentWithCover has AppendPage build the extra
 * pages from that state.
 */
#include "pipeline/filters/marking/GBackCoverFilter.h"

#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBackCoverFilter>, GBackCoverFilter::kClassId,
                                       "GBackCoverFilter");


}  // namespace

uint16_t GBackCoverFilter::StartDocument(GDocumentStart* command) {
  pipeline::JobDriver* driver = command == nullptr ? nullptr : command->GetDriver();
  MPersistentObject* configuration = driver == nullptr ? nullptr : driver->GetConfiguration();
  // Manual duplex counts only when it is switched on and the active attribute exists, whatever
  // value that attribute holds.
  manualDuplex_ = AttributeAccess::Value(configuration, attr::kManualDuplex).value_or(0) != 0 &&
                          AttributeAccess::Find<GValueAttribute>(configuration, attr::kManualDuplexActive) != nullptr
                      ? 1
                      : 0;
  MPersistentObject* state = command == nullptr ? nullptr : command->GetState();
  mode_ = AttributeAccess::Value(state, attr::kBackCoverChoice).value_or(kOff);
  coverKnown_ = false;
  if (mode_ == kUseSettings) {
    const std::optional<int16_t> tray = AttributeAccess::Value(state, attr::kBackCoverTrayChoice);
    const GStringAttribute* mediaType =
        AttributeAccess::Find<GStringAttribute>(state, attr::kBackCoverMediaTypeSetting);
    // Settings that lack the tray or the media type turn the mode off, and the test below then
    // disables the filter.
    if (tray && mediaType != nullptr) {
      coverTray_ = *tray;
      coverMediaType_ = mediaType->Value();
      coverKnown_ = true;
    } else {
      mode_ = kOff;
    }
  }
  lastPageState_.Reset(nullptr);
  if (mode_ != kUseFirstPage && mode_ != kUseSettings) {
    mode_ = kOff;
    Disable();
    return 0;
  }
  duplex_ = AttributeAccess::Value(state, attr::kDuplex).value_or(0);
  pageCount_ = 0;
  lastMediaCode_ = 0;
  lastInputBin_ = 0;
  lastMediaType_ = OLCString();
  Enable();
  return 0;
}

GCommandRef GBackCoverFilter::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  const uint16_t classId = command->ClassId();
  // Handled before the enabled test, because a filter disabled by one document must be able to
  // come on for the next.
  if (classId == GDocumentStart::kClassId) {
    (void)StartDocument(static_cast<GDocumentStart*>(command.Get()));
    return command;
  }
  if (!IsEnabled()) return command;
  switch (classId) {
    case GPageStart::kClassId:
      CountPage(*command.Get());
      return command;
    case GDocumentEnd::kClassId:
      return EndDocumentWithCover(command);
    case GJobAbort::kClassId:
      // Without a page state, a document end that still follows adds no cover.
      lastPageState_.Reset(nullptr);
      return command;
    default:
      return command;
  }
}

// Any change of paper, media type or tray makes the count odd: the page starts a sheet.
void GBackCoverFilter::CountPage(GCommand& pageStart) {
  // The lowest bit tells the side: odd is a front, even a back. Two like pages count 1, 2; if the
  // second comes from another tray, its 2 becomes 3, a front again.
  ++pageCount_;
  MPersistentObject* state = pageStart.GetState();
  lastPageState_.Reset(state);
  const GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
  const std::optional<int16_t> bin = AttributeAccess::Value(state, attr::kInputBin);
  // Only the first page is asked; if it lacks media or tray, coverKnown_ stays false and the
  // document gets no cover.
  if (pageCount_ == 1 && mode_ == kUseFirstPage && media != nullptr && bin) {
    coverTray_ = *bin;
    coverMediaType_ = media->MediaType();
    coverKnown_ = true;
  }
  if (media != nullptr) {
    if (media->MediaCode() != lastMediaCode_) pageCount_ |= 1;
    if (!(media->MediaType() == lastMediaType_)) {
      lastMediaType_ = media->MediaType();
      pageCount_ |= 1;
    }
    lastMediaCode_ = media->MediaCode();
  }
  if (bin && *bin != lastInputBin_) {
    pageCount_ |= 1;
    lastInputBin_ = *bin;
  }
}

GCommandRef GBackCoverFilter::EndDocumentWithCover(const GCommandRef& end) {
  if (lastPageState_.IsEmpty() || !coverKnown_) {
    lastPageState_.Reset(nullptr);
    return end;
  }
  auto* composite = new GCommandComposite();
  GCommandRef held(composite);
  // Three like two-sided pages end on an odd count, so a blank fills the back of the second sheet
  // and the cover starts the third; after two pages the cover follows directly.
  if ((pageCount_ & 1) != 0 && duplex_ != 0 && manualDuplex_ == 0) AppendPage(*composite, false);
  AppendPage(*composite, true);
  composite->Add(end.Get());
  lastPageState_.Reset(nullptr);
  return held;
}

void GBackCoverFilter::AppendPage(GCommandComposite& composite, bool asCover) const {
  // Each call copies afresh, so the cover's tray and media type reach neither the blank page nor
  // the kept state.
  MPersistentObject* state = lastPageState_.DeepCopyTarget();
  if (asCover) {
    if (GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia)) media->SetMediaType(coverMediaType_);
    if (GValueAttribute* bin = AttributeAccess::Find<GValueAttribute>(state, attr::kInputBin)) {
      bin->SetValue(coverTray_);
    } else {
      state->Add(new GValueAttribute(coverTray_, attr::kInputBin));
    }
  }
  composite.Add(new GPageStart(state, 0));
  composite.Add(new GPageEnd());
}
