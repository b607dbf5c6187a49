#include "pipeline/commands/GCommandCompositeOnDisk.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/attributes/GStringAttribute.h"
#include "model/core/FieldPersistence.h"
#include "model/core/MNullIterator.h"
#include "model/core/PersistablePartImp.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/ondisk/OnDiskFileList.h"
#include "model/values/TextConversion.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/commands/GCommandCompositeOnDiskIterator.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/JobDriverDirectory.h"
#include "pipeline/services/PageSpoolLock.h"
#include "pipeline/services/Services.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/Files.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCommandCompositeOnDisk>,
                                       GCommandCompositeOnDisk::kClassId, "GCommandCompositeOnDisk");

// The text of a string attribute of the state; empty when there is none.
OLCString TextOf(MPersistentObject* state, int32_t id) {
  auto* attribute = state != nullptr ? dynamic_cast<GStringAttribute*>(state->FindById(id)) : nullptr;
  return attribute != nullptr ? attribute->Value() : OLCString();
}

// A handle written in hexadecimal; none when the text is empty, holds anything but hex
// digits or needs more than 32 bits.
std::optional<uint32_t> ParseHandle(const OLCString& text) {
  const char* digits = text.Data();
  const uint32_t length = text.Length();
  if (length == 0 || length > 8) return std::nullopt;
  uint32_t value = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const char c = digits[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value << 4 | digit;
  }
  return value;
}

// The font files' extensions that pages are described with, each kept once: a page keeps
// its extension's number, a byte rather than a pointer, since a job holds every page until
// its replay. Number 0 is no extension.
class FontExtensionTable {
 public:
  static constexpr size_t kMost = 255;

  // The extension's number, by its text; none when the table is full.
  std::optional<uint8_t> NumberOf(const char16_t* extension) {
    std::lock_guard lock(mutex_);
    const std::u16string_view text(extension);
    const auto found = std::find(extensions_.begin(), extensions_.end(), text);
    if (found != extensions_.end()) return static_cast<uint8_t>(found - extensions_.begin() + 1);
    if (extensions_.size() == kMost) return std::nullopt;
    extensions_.emplace_back(text);
    return static_cast<uint8_t>(extensions_.size());
  }
  // The extension of a number NumberOf gave.
  const char16_t* At(uint8_t number) {
    std::lock_guard lock(mutex_);
    return extensions_.at(number - 1U).c_str();
  }

 private:
  std::mutex mutex_;
  // A deque, so that the texts handed out stay where they are.
  std::deque<std::u16string> extensions_;
};

FontExtensionTable& FontExtensions() {
  static FontExtensionTable table;
  return table;
}

// The name of a file that several pages share, deleting the file when the last of them
// lets go of it, unless someone still has it open.
std::shared_ptr<const OLCString> SharedFile(const OLCString& name) {
  return std::shared_ptr<const OLCString>(new OLCString(name), [](const OLCString* file) {
    {
      OnDiskFileList::ScopedLock lock;
      if (!OnDiskFileList::IsOpen(*file)) static_cast<void>(plat::remove(file->Data()));
    }
    delete file;
  });
}

// A copy of the spool file under a new name of the same kind in the same folder (its
// first three letters, as the spool's own names); none when it could not be made, and
// then nothing of it is left.
std::optional<OLWString> CopySpoolFile(const OLCString& file) {
  OLWString source;
  NarrowToWide(file, source);
  const std::u16string_view path(source.Data(), source.Length());
  const size_t separator = path.find_last_of(u'\\');
  const std::u16string folder(path.substr(0, separator == std::u16string_view::npos ? 0 : separator));
  const std::u16string prefix(path.substr(separator == std::u16string_view::npos ? 0 : separator + 1, 3));
  std::vector<WCHAR> name(MAX_PATH + 1, 0);
  if (GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, name.data()) == 0) return std::nullopt;
  if (!CopyFileW(source.Data(), name.data(), FALSE)) {
    static_cast<void>(DeleteFileW(name.data()));
    return std::nullopt;
  }
  return OLWString(name.data());
}

// The job driver's handle as lowercase hexadecimal without leading zeros.
OLCString HandleText(uint32_t handle) {
  char text[9];
  std::snprintf(text, sizeof text, "%x", handle);
  return OLCString(text);
}

}  // namespace

GCommandCompositeOnDisk::GCommandCompositeOnDisk() : Persistable(0), records_(0) {}

GCommandCompositeOnDisk::GCommandCompositeOnDisk(const OLWString& fileName, const int32_t& removeFile,
                                                 const int32_t& id)
    : Persistable(id), records_(fileName, removeFile, 0) {}

std::unique_ptr<GCommandCompositeOnDisk> GCommandCompositeOnDisk::CreateUnique(const OLWString& directory,
                                                                              const OLWString& prefix) {
  std::vector<WCHAR> name(MAX_PATH + 1, 0);
  if (GetTempFileNameW(directory.Data(), prefix.Data(), 0, name.data()) == 0) return nullptr;
  auto page = std::make_unique<GCommandCompositeOnDisk>(OLWString(name.data()), 1, 0);
  if (page->HadError() != 0) return nullptr;  // its file goes with it
  // No one else knows the file's name: it needs no operation on disk before the close.
  page->records_.WriteInGroups();
  return page;
}

uint32_t GCommandCompositeOnDisk::StoredSize() const {
  HoldSpoolDescription();
  OLSaveTableScope table;
  return GCommand::StoredSize() + model::kWordBytes + model::ReferenceSize(&records_);
}

template <class Medium>
void GCommandCompositeOnDisk::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &records_);
}

template <class Medium>
void GCommandCompositeOnDisk::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) (void)model::RestoreObjectInto(medium, &records_);
}

void GCommandCompositeOnDisk::SaveToStream(OLOutStream& stream) const {
  HoldSpoolDescription();
  Persistable::SaveToStream(stream);
}

void GCommandCompositeOnDisk::SaveToFile(OLBinaryFile& file) const {
  HoldSpoolDescription();
  Persistable::SaveToFile(file);
}

bool GCommandCompositeOnDisk::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  HoldSpoolDescription();
  static_cast<const GCommandCompositeOnDisk*>(other)->HoldSpoolDescription();
  if (!GCommand::IsEquivalentTo(other)) return false;
  return records_.IsEquivalentTo(&static_cast<const GCommandCompositeOnDisk*>(other)->records_);
}

void GCommandCompositeOnDisk::StoreObject(const MCountedRef& object) {
  if (GCommand::IsCommandObject(object.Get()) && OwnFile()) records_.StoreObject(object);
}

void GCommandCompositeOnDisk::StoreObjectPtr(MPersistentObject* object) {
  if (GCommand::IsCommandObject(object) && OwnFile()) records_.StoreObjectPtr(object);
}

// A load takes the record out of the file: it writes.
MCountedRef& GCommandCompositeOnDisk::LoadStoredCopy(MCountedRef& out, const MPersistentObject* object) {
  if (!OwnFile()) return out = NullObject;
  return records_.LoadStoredCopy(out, object);
}

MCountedRef& GCommandCompositeOnDisk::LoadById(MCountedRef& out, const int32_t& id) {
  if (!OwnFile()) return out = NullObject;
  return records_.LoadById(out, id);
}

MCountedRef& GCommandCompositeOnDisk::LoadByClassId(MCountedRef& out, const uint16_t& classId) {
  if (!OwnFile()) return out = NullObject;
  return records_.LoadByClassId(out, classId);
}

bool GCommandCompositeOnDisk::ReplaceStoredById(const int32_t& id, const MPersistentObject* object) {
  return OwnFile() && records_.ReplaceStoredById(id, object);
}

bool GCommandCompositeOnDisk::ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object) {
  return OwnFile() && records_.ReplaceStoredByClassId(classId, object);
}

MCountedRef& GCommandCompositeOnDisk::FindCountedById(MCountedRef& out, const int32_t& id) {
  return records_.FindCountedById(out, id);
}

MCountedRef& GCommandCompositeOnDisk::FindCountedByClassId(MCountedRef& out, const uint16_t& classId) {
  return records_.FindCountedByClassId(out, classId);
}

MCountedRef& GCommandCompositeOnDisk::FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) {
  return records_.FindCountedEquivalent(out, object);
}

MPersistentObject* GCommandCompositeOnDisk::AsComposite() { return records_.AsComposite(); }

int32_t GCommandCompositeOnDisk::Count() const { return records_.Count(); }

int32_t GCommandCompositeOnDisk::NodeCount() const { return records_.NodeCount(); }

void GCommandCompositeOnDisk::DescribeSpool(uint32_t jobDriverHandle, const char16_t* fontExtension) {
  SetState(nullptr);
  jobDriverHandle_ = jobDriverHandle;
  fontExtension_ = 0;
  if (fontExtension == nullptr) return;
  if (const std::optional<uint8_t> number = FontExtensions().NumberOf(fontExtension)) {
    fontExtension_ = *number;
  } else {
    HoldSpoolDescription(fontExtension);
  }
}

MPersistentObject* GCommandCompositeOnDisk::SpoolDescription() {
  HoldSpoolDescription();
  return GetState();
}

OLWString GCommandCompositeOnDisk::SpoolFontFile(const OLCString& pageFile, const char16_t* fontExtension) {
  const char* name = pageFile.Data();
  uint32_t stem = pageFile.Length();
  for (uint32_t i = stem; i > 0; --i) {
    if (name[i - 1] == '.') {
      stem = i - 1;
      break;
    }
    if (name[i - 1] == '\\') break;
  }
  OLWString wide;
  NarrowToWide(OLCString(name, stem), wide);
  return wide + fontExtension;
}

void GCommandCompositeOnDisk::HoldSpoolDescription() const {
  if (fontExtension_ != 0 && GetState() == nullptr) HoldSpoolDescription(FontExtensions().At(fontExtension_));
}

void GCommandCompositeOnDisk::HoldSpoolDescription(const char16_t* fontExtension) const {
  OLCString fontFile;
  WideToNarrow(SpoolFontFile(records_.Name(), fontExtension), fontFile);
  auto* description = new GGraphicBundle();
  description->Add(new GStringAttribute(fontFile, kFontSpoolFileId));
  description->Add(new GStringAttribute(HandleText(jobDriverHandle_), kJobDriverHandleId));
  description->Children().Resize(static_cast<uint32_t>(description->Children().Count()));
  const_cast<GCommandCompositeOnDisk*>(this)->HoldState(description);
}

bool GCommandCompositeOnDisk::ReloadFonts() {
  std::optional<uint32_t> handle;
  OLWString wideName;
  if (MPersistentObject* description = GetState(); description != nullptr || fontExtension_ == 0) {
    NarrowToWide(TextOf(description, kFontSpoolFileId), wideName);
    handle = ParseHandle(TextOf(description, kJobDriverHandleId));
  } else {
    wideName = SpoolFontFile(records_.Name(), FontExtensions().At(fontExtension_));
    handle = jobDriverHandle_;
  }
  if (wideName.IsEmpty() || !handle) return true;
  pipeline::JobDriverDirectory* directory = pipeline::Services::InstalledJobDriverDirectory();
  pipeline::JobDriver* jobDriver = directory != nullptr ? directory->FindJobDriver(*handle) : nullptr;
  if (jobDriver == nullptr) return true;
  pipeline::PageSpoolLock::Scope spooling;
  return jobDriver->ReloadFontDatabase(wideName) != 0;
}

// A page met again while its own file is being walked (stored inside itself, directly or
// through another page) has nothing more to replay.
MCountedPtrIterator* GCommandCompositeOnDisk::NewIterator() {
  if (GCommandCompositeOnDiskIterator::IsWalking(records_.Name())) return new MNullIterator();
  if (!ReloadFonts()) fontsRefused_ = true;
  records_.Open();
  return new GCommandCompositeOnDiskIterator(*this, records_.NewIterator());
}

void GCommandCompositeOnDisk::SetStateRef(const MCountedRef& state) {
  if (!OwnFile()) return;
  MCountedRef previous;
  records_.LoadById(previous, kStateRecordId);
  if (state.Get() == nullptr) return;
  state->SetId(kStateRecordId);
  records_.StoreObject(state);
}

MCountedRef GCommandCompositeOnDisk::GetStateRef() const {
  MCountedRef state;
  records_.FindCountedById(state, kStateRecordId);
  return state;
}

uint16_t GCommandCompositeOnDisk::Execute(GPeripheral*) { return 0; }

void GCommandCompositeOnDisk::Close() { records_.Close(); }

int32_t GCommandCompositeOnDisk::HadError() { return fontsRefused_ || copyFailed_ ? 1 : records_.HasError(); }

std::unique_ptr<GCommandCompositeOnDisk> GCommandCompositeOnDisk::Repeat() {
  if (!sharedFile_) {
    sharedFile_ = SharedFile(records_.Name());
    records_.SetRemoveFileFlag(0);
  }
  auto repeat = std::make_unique<GCommandCompositeOnDisk>(*this);
  repeat->Close();
  return repeat;
}

bool GCommandCompositeOnDisk::SharesFile() const { return copyFailed_ || (sharedFile_ && sharedFile_.use_count() > 1); }

// The copy is sealed as the shared file was, so that a replay still finds a file changed
// since the page was spooled; the page holds it as it held the shared one (open or closed).
bool GCommandCompositeOnDisk::OwnFile() {
  if (copyFailed_) return false;
  if (!SharesFile()) return true;
  const std::optional<OLWString> copy = CopySpoolFile(records_.Name());
  if (!copy) {
    copyFailed_ = true;
    return false;
  }
  const bool wasOpen = records_.State() == MPersistentCompositeOnDisk::kAttached;
  {
    MPersistentCompositeOnDisk own(*copy, 1, records_.Id());
    own.SealLike(records_);
    records_ = own;
  }
  if (!wasOpen) records_.Close();
  sharedFile_.reset();
  return true;
}

template class PersistablePart<GCommandCompositeOnDisk, GCommand>;
