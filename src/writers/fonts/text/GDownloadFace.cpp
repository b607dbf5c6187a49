/*
 * Implements a command that carries a font and a download word to a peripheral's DownloadFace.
 * MakeOwnedCopy and saving both register the download with the font first, through
 * RegisterDownload. Saving writes version, font and download word, restoring reads them in that
 * order, and StoredSize must count the same three.
 */
#include "writers/fonts/text/GDownloadFace.h"

#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDownloadFace>, GDownloadFace::kClassId,
                                       "GDownloadFace");

// Version and download word.
constexpr uint32_t kFixedOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GDownloadFace::GDownloadFace() : Persistable(nullptr, 0) {}

GDownloadFace::GDownloadFace(GDownloadableFontProxy* font, int32_t downloadWord)
    : Persistable(nullptr, 0), font_(font), downloadWord_(downloadWord) {}

// The font is copied rather than shared, because each command owns and deletes its font. The
// value, face name and second value start at their defaults.
GDownloadFace::GDownloadFace(const GDownloadFace& other)
    : Persistable(other),
      font_(other.font_ ? static_cast<GDownloadableFontProxy*>(other.font_->CreateCopy()) : nullptr),
      downloadWord_(other.downloadWord_) {}

void GDownloadFace::SetFaceName(std::u16string name) {
  if (name.size() > kMaximumFaceNameLength) name.resize(kMaximumFaceNameLength);
  faceName_ = std::move(name);
}

void GDownloadFace::RegisterDownload() const {
  if (font_) (void)font_->RegisterDownload(kRegistrationMode, downloadWord_);
}

void GDownloadFace::MakeOwnedCopy() {
  GCommand::MakeOwnedCopy();
  RegisterDownload();
}

uint16_t GDownloadFace::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DownloadFace(this);
}

uint32_t GDownloadFace::StoredSize() const {
  OLSaveTableScope table;
  return GCommand::StoredSize() + kFixedOwnPartBytes + model::ReferenceSize(font_.get());
}

template <class Medium>
void GDownloadFace::SaveOwnPart(Medium& medium) const {
  // Registration comes before the font is written, so a stored command has always passed through
  // it. This is why RegisterDownload is const.
  RegisterDownload();
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, font_.get());
  model::WriteField(medium, downloadWord_);
}

template <class Medium>
void GDownloadFace::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // Both fields are read into locals first, so a failed read leaves the command's font and
  // download word unchanged.
  std::unique_ptr<GDownloadableFontProxy> font;
  int32_t downloadWord = 0;
  if (!model::RestoreOptionalOwnedObject(medium, font) || !model::ReadField(medium, downloadWord)) return;
  font_ = std::move(font);
  downloadWord_ = downloadWord;
}

bool GDownloadFace::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* face = static_cast<const GDownloadFace*>(other);
  if (downloadWord_ != face->downloadWord_) return false;
  // Each command owns its font, so equal pointers here mean that neither has one. If just one is
  // missing, the next line answers false.
  if (font_ == face->font_) return true;
  return font_ && face->font_ && font_->IsEquivalentTo(face->font_.get());
}

template class PersistablePart<GDownloadFace, GCommand>;
