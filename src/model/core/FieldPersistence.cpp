/*
 * Reads runs of bytes in bounded steps for both media and answers how the restore under way
 * stands. A stream carries its own state, while for a binary file the current restore table is
 * consulted as well.
 */
#include "model/core/FieldPersistence.h"

#include <algorithm>

#include "ol/persistence/OLRestoreTable.h"
#include "ol/persistence/OLTableScope.h"

namespace {

// Bytes read per step.
constexpr uint64_t kChunkBytes = 64 * 1024;

// For n = 150000 the steps are 65536, 65536 and 18928 bytes; n = 0 succeeds without reading. After
// a failure the buffer keeps the size of the failed step, so its contents must not be used.
template <class Medium>
bool ReadInChunks(Medium& medium, uint64_t n, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (uint64_t done = 0; done < n;) {
    const uint64_t step = std::min(kChunkBytes, n - done);
    bytes.resize(done + step);
    if (!model::ReadBytesInto(medium, bytes.data() + done, static_cast<uint32_t>(step))) return false;
    done += step;
  }
  return true;
}

}  // namespace

namespace model {

bool RestoreHasFailed(const OLInStream& stream) { return !stream.IsGood(); }

bool RestoreHasFailed(const OLBinaryFile& file) {
  const OLRestoreTable* table = OLRestoreTableScope::Current();
  return file.HadError() || file.AtEndOfFile() || (table != nullptr && table->HasFailed());
}

uint32_t RestoredObjectCount() {
  const OLRestoreTable* table = OLRestoreTableScope::Current();
  return table == nullptr ? 0 : table->Count();
}

bool ReadBytes(OLInStream& stream, uint64_t n, std::vector<uint8_t>& bytes) { return ReadInChunks(stream, n, bytes); }

bool ReadBytes(OLBinaryFile& file, uint64_t n, std::vector<uint8_t>& bytes) { return ReadInChunks(file, n, bytes); }

}  // namespace model
