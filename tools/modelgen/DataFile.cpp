/*
 * Turns a model object into data-file bytes and back, both ways through one work file on the
 * simulated drive. Saving clears serial numbers in the caller's model, lets the object library
 * write the file and reads the bytes once it is closed. Restoring tests the first bytes, writes
 * the work file and hands it to the library while a recorder replaces the installed error handler.
 * Both directions use the same path, so two calls must not overlap.
 */
#include "DataFile.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ModelWalk.h"
#include "model/attributes/GDisplayString.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/errors/OLError.h"
#include "ol/errors/OLErrorHandler.h"
#include "ol/persistence/OLPersistence.h"
#include "platform/files/CRuntimeFiles.h"

namespace {

constexpr const char* kWorkFile = "C:\\modelgen-data.gpd";
// The first four bytes of every binary-file save: 0x8888 as a little-endian long.
constexpr std::array<uint8_t, 4> kMagic{0x88, 0x88, 0x00, 0x00};

std::string& LastLibraryError() {
  static std::string text;
  return text;
}

// A later error replaces an earlier one. A null text becomes an empty string, since a std::string
// cannot be assigned from null.
void RecordLibraryError(const OLError& error) { LastLibraryError() = error.Text() != nullptr ? error.Text() : ""; }

// Library errors met while reading outside data are recorded, not fatal, in its scope.
class RecordingErrors {
 public:
  RecordingErrors() : previous_(OLSetErrorHandler(&RecordLibraryError)) { LastLibraryError().clear(); }
  // Puts the earlier handler back on leaving the scope. Copying is deleted because a copy would
  // put it back a second time.
  ~RecordingErrors() { OLSetErrorHandler(previous_); }
  RecordingErrors(const RecordingErrors&) = delete;
  RecordingErrors& operator=(const RecordingErrors&) = delete;

 private:
  OLErrorHandler previous_;
};

std::vector<uint8_t> ReadWorkFile() {
  std::vector<uint8_t> bytes;
  if (FILE* in = plat::fopen(kWorkFile, "rb")) {
    uint8_t chunk[64 * 1024];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) != 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(in);
  }
  return bytes;
}

bool WriteWorkFile(const std::vector<uint8_t>& bytes) {
  FILE* out = plat::fopen(kWorkFile, "wb");
  if (out == nullptr) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The close is tested first so that it also happens after a short write. A failed close counts
  // as a failed write, since buffered bytes may reach the file only then.
  return std::fclose(out) == 0 && written;
}

// A display string is held by value, out of the walk's reach: its serial number is
// cleared through its holder.
template <class Holder>
void ClearDisplayStringSerial(MPersistentObject* object) {
  auto* holder = dynamic_cast<Holder*>(object);
  if (holder == nullptr) return;
  GDisplayString display(holder->DisplayString());
  display.ClearSerialNumbers();
  holder->SetDisplayString(display);
}

void ClearSerialNumbers(MPersistentObject* object) {
  if (object == nullptr) return;
  object->ClearSerialNumbers();
  ClearDisplayStringSerial<GTray>(object);
  ClearDisplayStringSerial<GBin>(object);
  ClearDisplayStringSerial<GPaperHandlingDevice>(object);
  ClearDisplayStringSerial<GDisplayStringAttribute>(object);
}

}  // namespace

std::vector<uint8_t> DataFile::Bytes(MPersistentObject& root) {
  ModelWalk::Visit(root, [](MPersistentObject* object, int, const std::string&) { ClearSerialNumbers(object); });
  {
    // The inner block ends the file object's life before the work file is opened again for
    // reading. Empty bytes tell the caller that the save failed.
    OLBinaryFile file(kWorkFile, "wb+");
    OLSaveObjectToFile(file, &root);
    if (file.HadError() || !file.Close()) return {};
  }
  return ReadWorkFile();
}

std::unique_ptr<MPersistentObject> DataFile::Restore(const std::vector<uint8_t>& bytes, std::string& why) {
  // Input shorter than four bytes skips this test and is left to the library's restore to judge.
  if (bytes.size() >= kMagic.size() && !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    why = "not a driver data file: it does not start with the binary-file magic 88 88 00 00";
    return nullptr;
  }
  if (!WriteWorkFile(bytes)) {
    why = "cannot write the work file on the simulated drive";
    return nullptr;
  }
  RecordingErrors recording;
  OLCollectable* object = nullptr;
  bool restored = false;
  {
    OLBinaryFile file(kWorkFile, "rb");
    restored = OLTryRestoreObject(file, object);
  }
  // Owns whatever the restore left behind, so the failure return below deletes an object of the
  // wrong kind or from a failed restore.
  std::unique_ptr<OLCollectable> held(object);
  auto* root = dynamic_cast<MPersistentObject*>(held.get());
  if (!restored || root == nullptr) {
    why = !LastLibraryError().empty() ? LastLibraryError()
          : restored                  ? "the file holds no model object"
                                      : "the file is damaged or empty";
    return nullptr;
  }
  (void)held.release();  // now held as `root`
  return std::unique_ptr<MPersistentObject>(root);
}
