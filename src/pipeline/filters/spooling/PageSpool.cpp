/*
 * Writes pages to files as their commands arrive and gathers finished pages into an output
 * document. StartDocument sets the driver and directory that BeginPage needs; BeginPage, Spool and
 * FinishPage then fill one page at a time, and the finished page goes to the caller, who links it
 * to the list and later emits it. The document holds its own references, so the list can be
 * dropped once its pages are emitted.
 */
#include "pipeline/filters/spooling/PageSpool.h"

#include <memory>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/values/TextConversion.h"
#include "ol/strings/OLCString.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/PageSpoolLock.h"
#include "platform/files/Files.h"

namespace pipeline {
namespace {

GCommandCompositeOnDisk* AsPageFile(const GCommandRef& page) {
  return static_cast<GCommandCompositeOnDisk*>(page.Get());
}

}  // namespace

PageSpool::PageSpool(const char16_t* pagePrefix, const char16_t* fontExtension)
    : pagePrefix_(pagePrefix), fontExtension_(fontExtension) {}

bool PageSpool::CanSpoolFor(const JobDriver* driver) {
  if (driver == nullptr) return false;
  const OLWString directory = driver->GetSpoolDirectory();
  if (directory.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributesW(directory.Data());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it has to be ruled
  // out separately.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void PageSpool::StartDocument(GDocumentStart* start) {
  Clear();
  // A null start leaves no driver and an empty directory, and BeginPage then returns false for
  // each page.
  driver_ = start != nullptr ? start->GetDriver() : nullptr;
  directory_ = driver_ != nullptr ? driver_->GetSpoolDirectory() : OLWString();
  RenewDocument();
  AddToDocument(start);
}

void PageSpool::Clear() {
  DropPages();
  document_ = GCommandRef();
  current_ = GCommandRef();
}

void PageSpool::EndDocument() {
  driver_ = nullptr;
  DropPages();
}

bool PageSpool::BeginPage(GPageStart* start) {
  PageSpoolLock::Scope spooling;
  // Lets go of a page that was begun but not finished, even when the new one cannot be made.
  current_ = GCommandRef();
  if (directory_.IsEmpty()) return false;
  std::unique_ptr<GCommandCompositeOnDisk> page = GCommandCompositeOnDisk::CreateUnique(directory_, OLWString(pagePrefix_));
  if (page == nullptr) return false;
  NarrowToWide(page->Records().Name(), pageFile_);
  fontFile_ = GCommandCompositeOnDisk::SpoolFontFile(page->Records().Name(), fontExtension_);
  page->DescribeSpool(driver_ != nullptr ? driver_->Handle() : 0u, fontExtension_);
  page->StoreObject(MCountedRef(start));
  page->StoreObject(MCountedRef(new GNullCommand()));
  // One check after the last store covers the spool description, the page start and the null
  // command.
  if (page->HadError() != 0) return false;  // its file goes with it
  current_ = GCommandRef(page.release());
  return true;
}

bool PageSpool::Spool(GCommand* command) {
  if (!current_) return false;
  AsPageFile(current_)->StoreObject(MCountedRef(command));
  return AsPageFile(current_)->HadError() == 0;
}

GCommandRef PageSpool::FinishPage(GPageEnd* end) {
  PageSpoolLock::Scope spooling;
  GCommandRef page = std::move(current_);
  current_ = GCommandRef();
  if (!page) return page;
  GCommandCompositeOnDisk* file = AsPageFile(page);
  file->StoreObject(MCountedRef(end));
  file->Close();
  // Checked after closing, so that an error raised by the close also loses the page.
  if (file->HadError() != 0) return GCommandRef();
  return page;
}

bool PageSpool::SaveFonts() {
  PageSpoolLock::Scope spooling;
  // Without a driver there is no font database to save, which counts as success.
  return driver_ == nullptr || driver_->SaveFontDatabase(fontFile_) != 0;
}

void PageSpool::ReserveDocument(size_t pages) {
  auto* document = static_cast<GCommandComposite*>(document_.Get());
  // A document that holds only its start and is to take 10 pages reserves 1 + 10 + 1 = 12 places,
  // the last for the end command.
  if (document != nullptr) document->Reserve(static_cast<uint32_t>(document->Count() + pages + 1));
}

void PageSpool::Emit(const GCommandRef& page) {
  if (document_ && page) document_->Add(page.Get());
}

GCommandRef PageSpool::Repeat(const GCommandRef& page) {
  if (!page) return page;
  if (page->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) return GCommandRef(AsPageFile(page)->Repeat().release());
  // The exact class is compared here, so a composite of a derived class that is not spooled falls
  // through to the deep copy.
  if (page->ClassId() == GCommandComposite::kClassId) return RepeatPieces(page);
  return GCommandRef(static_cast<GCommand*>(page->DeepCopy()));
}

// A page that a filter ahead put together from pieces, some of them its spooled pages (a
// booklet's or n-up sheet side): each piece is repeated on its own, so that no spooled
// piece is written for two entries.
GCommandRef PageSpool::RepeatPieces(const GCommandRef& page) {
  const MPersistentObject* state = page->GetState();
  GCommandRef copy(new GCommandComposite(state != nullptr ? state->DeepCopy() : nullptr, page->Id()));
  std::unique_ptr<MCountedPtrIterator> pieces(page->NewIterator());
  while (pieces->Advance()) {
    // Repeat calls back here for a nested composite. A child that is not a command gives an empty
    // reference and is left out.
    const GCommandRef piece = Repeat(GCommandRef(dynamic_cast<GCommand*>(pieces->Current())));
    if (piece) copy->Add(piece.Get());
  }
  return copy;
}

void PageSpool::AddToDocument(GCommand* command) {
  if (document_ && command != nullptr) document_->Add(command);
}

void PageSpool::RenewDocument() { document_ = GCommandRef(new GCommandComposite()); }

GCommandRef PageSpool::BlankPage(const MPersistentObject* state) {
  GCommandRef page(new GCommandComposite());
  // Each blank page gets its own copy of the state, so the caller may change or drop its own
  // afterwards; a null state gives a page start without one.
  page->Add(new GPageStart(state != nullptr ? state->DeepCopy() : nullptr, 0));
  page->Add(new GPageEnd());
  return page;
}

}  // namespace pipeline
