/*
 * Computes a file's size and checksums in one pass, either by reading it in blocks or while
 * copying it. Both ways start from Empty, feed pieces to Add, and close the descriptor before
 * judging the outcome, so a partial result is never returned.
 */
#include "platform/spooler/StoredContent.h"

#include <unistd.h>
#include <libdeflate.h>

#include <cerrno>
#include <limits>
#include <vector>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"

namespace plat {

StoredContent StoredContent::Empty() {
  StoredContent content;
  // For a null buffer libdeflate answers the starting value, 0 for CRC-32 and 1 for Adler-32. A
  // default-made StoredContent has 0 for both, so Add must start from Empty.
  content.crc32 = libdeflate_crc32(0, nullptr, 0);
  content.adler32 = libdeflate_adler32(1, nullptr, 0);
  return content;
}

void StoredContent::Add(std::span<const uint8_t> piece) {
  crc32 = libdeflate_crc32(crc32, piece.data(), piece.size());
  adler32 = libdeflate_adler32(adler32, piece.data(), piece.size());
  size += piece.size();
}

std::optional<StoredContent> StoredContent::OfHostFile(const std::filesystem::path& file, uint64_t most) {
  HostInputFile::Result refusal;
  const int descriptor = HostInputFile::Open(file, most, refusal);
  if (descriptor < 0) return std::nullopt;
  StoredContent content = Empty();
  content.source = file;
  std::vector<uint8_t> block(size_t{1} << 20);
  bool whole = false;
  for (;;) {
    size_t got = 0;
    const int64_t offset = static_cast<int64_t>(content.size);
    // content.size doubles as the read offset. Leaving here keeps `whole` false; a file of exactly
    // `most` bytes still passes, as its next read gets 0.
    if (ReadFromHostAt(descriptor, block.data(), block.size(), offset, got) != 0 || content.size + got > most) break;
    if (got == 0) {
      whole = true;
      break;
    }
    content.Add(std::span<const uint8_t>(block.data(), got));
  }
  (void)::close(descriptor);
  if (!whole) return std::nullopt;
  return content;
}

std::optional<StoredContent> StoredContent::CopyOfHostFile(const std::filesystem::path& from,
                                                           const std::filesystem::path& to, int& error) {
  HostInputFile::Result refusal;
  const int descriptor = HostInputFile::Open(from, std::numeric_limits<uint64_t>::max(), refusal);
  if (descriptor < 0) {
    // A refusal may carry no errno value; EINVAL then keeps a failure from being reported as error
    // 0.
    error = refusal.error != 0 ? refusal.error : EINVAL;
    return std::nullopt;
  }
  StoredContent content = Empty();
  content.source = to;
  error = CopyHostFileInto(descriptor, to, [&content](std::span<const uint8_t> piece) { content.Add(piece); });
  (void)::close(descriptor);
  if (error != 0) return std::nullopt;
  return content;
}

}  // namespace plat
