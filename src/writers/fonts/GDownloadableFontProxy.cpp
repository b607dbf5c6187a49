/*
 * Lets several owners share one font through a holder count and stores a reference to it in place
 * of its contents. Most calls pass straight to the font and give a neutral answer when there is
 * none. Saving marks the font, writes the job driver's handle with the font's key and revision,
 * and enters the font in the driver's database. Restoring goes the other way, from handle to
 * driver, to database, to font. Whatever is set through one proxy changes the shared font and is
 * seen by the others.
 */
#include "writers/fonts/GDownloadableFontProxy.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/JobDriverDirectory.h"
#include "pipeline/services/Services.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GFontDatabase.h"

namespace {

// Constructed with the program's static objects, so the class id and creation function are handed
// over without a call from elsewhere.
const OLClassRegistration registration(&OLClassRegistration::Create<GDownloadableFontProxy>,
                                       GDownloadableFontProxy::kClassId, "GDownloadableFontProxy");

// Version, owner id, key and revision.
constexpr uint32_t kOwnPartBytes = 16;

// Descriptor returns a reference, so a proxy without a font needs an object that outlives the
// call; this one is built at first use and shared.
const GFontDescriptor& EmptyDescriptor() {
  static const GFontDescriptor empty;
  return empty;
}

const GFontPlacement& EmptyPlacement() {
  static const GFontPlacement empty;
  return empty;
}

GFontDatabase* DatabaseOf(pipeline::JobDriver* jobDriver) {
  return jobDriver != nullptr ? jobDriver->GetFontDatabase() : nullptr;
}

// Without an installed directory the answer is null, which DatabaseOf passes on, so a restore then
// ends without a font.
pipeline::JobDriver* FindJobDriver(uint32_t handle) {
  pipeline::JobDriverDirectory* directory = pipeline::Services::InstalledJobDriverDirectory();
  return directory != nullptr ? directory->FindJobDriver(handle) : nullptr;
}

}  // namespace

GDownloadableFontProxy::GDownloadableFontProxy() = default;

GDownloadableFontProxy::GDownloadableFontProxy(GDownloadableFont* font, pipeline::JobDriver* jobDriver)
    : jobDriver_(jobDriver) {
  Hold(font);
}

// The copy shares the font and raises its count by one; the font itself is not duplicated.
GDownloadableFontProxy::GDownloadableFontProxy(const GDownloadableFontProxy& other)
    : Persistable(other), jobDriver_(other.jobDriver_) {
  Hold(other.font_);
}

GDownloadableFontProxy::~GDownloadableFontProxy() { LetGo(); }

void GDownloadableFontProxy::Hold(GDownloadableFont* font) {
  font_ = font;
  if (font_ != nullptr) font_->AddHolder();
}

// The last holder deletes the font, so it must have been created with new. With two holders, the
// first call leaves 1 and sets the shared device handle to 0, and the second leaves 0 and deletes.
void GDownloadableFontProxy::LetGo() {
  if (font_ == nullptr) return;
  if (font_->DropHolder() > 0) {
    font_->SetDeviceHandle(0);
  } else {
    delete font_;
  }
  // Clearing the pointer makes a second call, such as the destructor's, do nothing.
  font_ = nullptr;
}

// Four words of 4 bytes make up the own part, and the size is the same without a font, since zeros
// are then written.
uint32_t GDownloadableFontProxy::StoredSize() const { return MPersistentObject::StoredSize() + kOwnPartBytes; }

bool GDownloadableFontProxy::IsEquivalentTo(const MPersistentObject* other) const {
  auto* proxy = dynamic_cast<const GDownloadableFontProxy*>(other);
  if (proxy == nullptr || !MPersistentObject::IsEquivalentTo(other)) return false;
  // Also covers two proxies that both have no font. The job drivers are not compared.
  if (font_ == proxy->font_) return true;
  return font_ != nullptr && font_->IsEquivalentTo(proxy->font_);
}

// The font and its count stay as they are, but later saves write the new driver's handle and use
// its database.
pipeline::JobDriver* GDownloadableFontProxy::SwapJobDriver(pipeline::JobDriver* jobDriver) {
  pipeline::JobDriver* previous = jobDriver_;
  jobDriver_ = jobDriver;
  return previous;
}

// With a font, the reference points into it and is good only as long as a holder keeps that font
// alive.
const GFontDescriptor& GDownloadableFontProxy::Descriptor() const {
  return font_ != nullptr ? font_->Descriptor() : EmptyDescriptor();
}

const GFontPlacement& GDownloadableFontProxy::Placement() const {
  return font_ != nullptr ? font_->Placement() : EmptyPlacement();
}

int32_t GDownloadableFontProxy::DeviceHandle() const { return font_ != nullptr ? font_->DeviceHandle() : 0; }

void GDownloadableFontProxy::SetDeviceHandle(int32_t handle) {
  if (font_ != nullptr) font_->SetDeviceHandle(handle);
}

bool GDownloadableFontProxy::GetWidths(uint16_t first, uint16_t last, std::vector<int16_t>& widths) {
  // Without a font the answer is false and the caller's array is left as it was.
  return font_ != nullptr && font_->GetWidths(first, last, widths);
}

bool GDownloadableFontProxy::GetTextWidths(std::span<const uint16_t> text, std::vector<int16_t>& widths) {
  return font_ != nullptr && font_->GetTextWidths(text, widths);
}

uint32_t GDownloadableFontProxy::GlyphDataA(uint32_t code, std::vector<uint8_t>& data) {
  return font_ != nullptr ? font_->GlyphDataA(code, data) : 0;
}

uint32_t GDownloadableFontProxy::GlyphDataB(uint32_t code, std::vector<uint8_t>& data) {
  return font_ != nullptr ? font_->GlyphDataB(code, data) : 0;
}

int16_t GDownloadableFontProxy::WriterValue1() const { return font_ != nullptr ? font_->WriterValue1() : 0; }

void GDownloadableFontProxy::SetWriterValue1(int16_t value) {
  if (font_ != nullptr) font_->SetWriterValue1(value);
}

int32_t GDownloadableFontProxy::WriterValue2() const { return font_ != nullptr ? font_->WriterValue2() : 0; }

void GDownloadableFontProxy::SetWriterValue2(int32_t value) {
  if (font_ != nullptr) font_->SetWriterValue2(value);
}

int16_t GDownloadableFontProxy::UnitsPerEm() const { return font_ != nullptr ? font_->UnitsPerEm() : 0; }

void GDownloadableFontProxy::SetUnitsPerEm(int16_t units) {
  if (font_ != nullptr) font_->SetUnitsPerEm(units);
}

GFontHandle* GDownloadableFontProxy::Attachment() const { return font_ != nullptr ? font_->Attachment() : nullptr; }

// The proxy takes ownership in either case: without a font, the attachment is destroyed when the
// call ends.
void GDownloadableFontProxy::SetAttachment(std::unique_ptr<GFontHandle> attachment) {
  if (font_ != nullptr) font_->SetAttachment(std::move(attachment));
}

// The attachment leaves the shared font, so other proxies of that font find none afterwards.
std::unique_ptr<GFontHandle> GDownloadableFontProxy::TakeAttachment() {
  return font_ != nullptr ? font_->TakeAttachment() : nullptr;
}

uint32_t GDownloadableFontProxy::AddTextCodes(std::span<const uint16_t> text) {
  return font_ != nullptr ? font_->AddTextCodes(text) : 0;
}

int32_t GDownloadableFontProxy::DownloadUsedCharacters() {
  return font_ != nullptr ? font_->DownloadUsedCharacters() : 0;
}

// Settles the cases that need no call to the font. The flag is tested before IsReady, so a font
// marked kNoDownload answers 1 even when it is not ready. An empty result also promises that font_
// is not null, which both callers rely on.
std::optional<int32_t> GDownloadableFontProxy::RegistrationShortcut() const {
  if (font_ == nullptr) return 0;
  if ((font_->Placement().flags & GFontPlacement::kNoDownload) != 0) return 1;
  if (font_->IsReady() != 1) return 0;
  return std::nullopt;
}

int32_t GDownloadableFontProxy::RegisterText(std::span<const uint16_t> text, int32_t mode) {
  // The condition tests whether there is an answer, not its value, so an answer of 0 returns here
  // too.
  if (std::optional<int32_t> answer = RegistrationShortcut()) return *answer;
  return font_->RegisterText(text, mode);
}

int32_t GDownloadableFontProxy::RegisterDownload(int32_t mode, int32_t request) {
  if (std::optional<int32_t> answer = RegistrationShortcut()) return *answer;
  return font_->Download(mode, request);
}

template <class Medium>
void GDownloadableFontProxy::SaveOwnPart(Medium& medium) const {
  // Although the proxy is const, saving it changes the shared font. The virtual call comes first,
  // so a key or revision it altered would be the one written below.
  if (font_ != nullptr) font_->MarkForSave();
  model::WriteVersionWord(medium, kVersion);
  // A 0 stands for no driver here, and for no font in the two fields that follow.
  model::WriteField(medium, jobDriver_ != nullptr ? jobDriver_->Handle() : uint32_t{0});
  model::WriteField(medium, font_ != nullptr ? font_->Key() : uint32_t{0});
  model::WriteField(medium, font_ != nullptr ? font_->Revision() : uint32_t{0});
  if (GFontDatabase* database = DatabaseOf(jobDriver_); database != nullptr && font_ != nullptr) {
    database->AddEntry(*font_);
  }
}

template <class Medium>
void GDownloadableFontProxy::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t ownerId = 0;
  uint32_t key = 0;
  uint32_t revision = 0;
  if (!model::ReadField(medium, ownerId) || !model::ReadField(medium, key) || !model::ReadField(medium, revision)) {
    return;
  }
  // The old font is given up only after all the fields have been read, so a failed read keeps it,
  // and before font_ is overwritten, since its count could not be lowered afterwards.
  LetGo();
  jobDriver_ = FindJobDriver(ownerId);
  // With no driver or no database, font_ stays null from LetGo and the proxy gives its neutral
  // answers.
  if (GFontDatabase* database = DatabaseOf(jobDriver_)) font_ = database->FindEntry(key, revision);
}

template class PersistablePart<GDownloadableFontProxy, MPersistentObject>;
