// Feeds arbitrary bytes to the reader of the record a page's picture of a PostScript job
// carries, as a later job reads the first bytes of a file named as one of its pictures to
// tell drvhost's pictures from a user's files. The reader finds no record, or one of its form
// (a page from 1, a job's absolute path without a zero byte); a record read is the one
// written: put into a plain picture, it is read back the same, and its text is that of the
// input's chunk. The seeds hold records of the form written now and of the form earlier
// builds wrote (a job's file name alone), which is read as none.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PictureRecord.h"
#include "platform/gdi/PngTextChunk.h"

namespace {

// A small RGB picture as Ghostscript and the project's writer make them.
const fuzz::Bytes& PlainPicture() {
  static const fuzz::Bytes picture = [] {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image), 0x80);
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr) == 0) {
      fuzz::Report("libpng cannot size the plain picture");
    }
    fuzz::Bytes bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) == 0) {
      fuzz::Report("libpng cannot write the plain picture");
    }
    bytes.resize(size);
    return bytes;
  }();
  return picture;
}

fuzz::Bytes MarkedPicture(const PictureRecord& record) {
  const std::optional<fuzz::Bytes> marked = record.Marked(PlainPicture());
  if (!marked) fuzz::Report("a plain picture cannot be marked");
  return *marked;
}

// The plain picture with the chunk put `at` its byte.
fuzz::Bytes WithChunk(const std::string& keyword, const std::string& text, size_t at) {
  const fuzz::Bytes chunk = plat::PngTextChunk::Chunk(keyword, text);
  fuzz::Bytes bytes = PlainPicture();
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  return bytes;
}

void WriteSeeds() {
  fuzz::WriteSeedAs("plain", PlainPicture());
  fuzz::WriteSeedAs("page-2-of-k", WithChunk("drvhost", "page 2 of k.ps", 33));
  fuzz::WriteSeedAs("name-with-of", WithChunk("drvhost", "page 2147483647 of a job of mine", 33));
  fuzz::WriteSeedAs("name-255", WithChunk("drvhost", "page 1 of " + std::string(255, '\xE9'), 33));
  fuzz::WriteSeedAs("path-of-k", MarkedPicture(PictureRecord("/home/u/k.ps", 2)));
  fuzz::WriteSeedAs("path-with-of", MarkedPicture(PictureRecord("/a folder of mine/a job of mine", 2147483647)));
  fuzz::WriteSeedAs("path-longest", MarkedPicture(PictureRecord(std::string(4095, '/') + '/' + std::string(255, '\xE9'), 1)));
  fuzz::WriteSeedAs("path-relative", WithChunk("drvhost", "page 2 of u/k.ps", 33));
  const fuzz::Bytes marked = MarkedPicture(PictureRecord("/photo", 7));
  fuzz::WriteSeedAs("head-only", fuzz::Bytes(marked.begin(), marked.begin() + 60));
  fuzz::WriteSeedAs("leading-zero", WithChunk("drvhost", "page 07 of /photo", 33));
  fuzz::WriteSeedAs("after-the-data", WithChunk("drvhost", "page 7 of /photo", PlainPicture().size() - 12));
  fuzz::WriteSeedAs("other-keyword-first", WithChunk("Software", "a program", 33));
}

void CheckRecordRead(std::span<const uint8_t> input) {
  const std::optional<PictureRecord> record = PictureRecord::Of(input);
  if (!record) return;
  if (record->Page() < 1) fuzz::Report("a record of a page below 1 was read");
  if (!record->Job().starts_with('/') || record->Job().find('\0') != std::string::npos) {
    fuzz::Report("a record of a job that is no absolute path, or holds a zero byte, was read");
  }
  if (plat::PngTextChunk::Find(input, PictureRecord::kKeyword) != record->Text()) {
    fuzz::Report("a record read is not the text of the input's chunk");
  }
  if (PictureRecord::Of(MarkedPicture(*record)) != record) fuzz::Report("a record written is not read back the same");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRecordRead(std::span<const uint8_t>(data, size));
  return 0;
}
