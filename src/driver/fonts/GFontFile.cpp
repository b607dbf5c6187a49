/*
 * Resolves a set's file path once, then opens the file and copies it whole into memory. Open must
 * precede ReadAll, which needs the open file to measure and read. Closing or reopening leaves
 * loaded bytes in place until ReadAll runs again.
 */
#include "driver/fonts/GFontFile.h"

#include "driver/GFontSetFiles.h"
#include "driver/fonts/FontDataFormat.h"
#include "model/values/TextConversion.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/strings/OLCString.h"

GFontFile::GFontFile(GDriver& printer, int set)
    : printer_(printer), path_(GFontSetFiles::GetFontSetFile(printer, set)), set_(set) {}

GFontFile::~GFontFile() = default;

OLBinaryFile* GFontFile::Open(int32_t& fontListId) {
  fontListId = driver::FontDataFormat::FontListIdOf(set_);
  Close();
  OLCString narrowPath;
  if (path_.IsEmpty() || WideToNarrow(path_, narrowPath) == 0 || narrowPath.IsEmpty()) return nullptr;
  auto file = std::make_unique<OLBinaryFile>(narrowPath.Data(), "rb");
  // Stored only once open, so a non-null file_ stands for an opened file.
  if (!file->IsOpen()) return nullptr;
  file_ = std::move(file);
  return file_.get();
}

std::span<const uint8_t> GFontFile::ReadAll(int32_t& fontListId) {
  // Spans handed out earlier point into this buffer and dangle from here on, even if the load then
  // fails.
  loaded_.reset();
  fontListId = 0;
  if (!file_ || !file_->SetPositionToEnd()) return {};
  const int64_t size = file_->Position();
  uint32_t length = 0;
  // The size must fit the 32-bit count given to ReadValues. With 120 bytes present, a header
  // length of 100 passes and 130 fails. The rewind makes the read start at the header again.
  if (size < static_cast<int64_t>(driver::FontDataFormat::kHeaderBytes) || size > int64_t{UINT32_MAX} ||
      !file_->SetPosition(4) ||
      !file_->ReadValue(length) || length > size || !file_->SetPosition(0)) {
    return {};
  }
  // The whole file is loaded: a DIMM file's header names only the bytes before its first
  // font record, and its records follow.
  auto bytes = std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(size));
  if (!file_->ReadValues(bytes->data(), static_cast<uint32_t>(size))) return {};
  loaded_ = std::move(bytes);
  fontListId = driver::FontDataFormat::FontListIdOf(set_);
  return Loaded();
}

void GFontFile::Close() {
  if (file_) (void)file_->Close();
  file_.reset();
}

uint32_t GFontFile::Stamp() const { return driver::FontDataFormat::Stamp(Loaded()); }

std::span<const uint8_t> GFontFile::Loaded() const {
  return loaded_ ? std::span<const uint8_t>(*loaded_) : std::span<const uint8_t>();
}
