#include "ol/persistence/OLPersistence.h"

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include <optional>

namespace {

enum class Tag { kEnded, kBroken, kBackReference, kNewObject };
enum class Outcome { kRead, kEnded, kFailed };

// Reading the framing from a virtual stream. The state bits only accumulate, so one look
// at the state word after several reads tells whether any of them failed; each look is
// a virtual call, and a frame takes as few as its decisions need.
class StreamMedium {
 public:
  explicit StreamMedium(OLInStream& stream) : stream_(stream) {}

  bool IsUsable() const { return stream_.State() == 0; }
  void Fail() { stream_.SetState(stream_.State() | OLStreamState::kFail); }
  // Streams carry no magic.
  Outcome ReadMagic() { return Outcome::kRead; }

  // The class word of a new object is read here but checked with the contents mark that
  // follows it (OpenContents): nothing is decided on it before then but a bounded lookup.
  Tag ReadTag(uint16_t& classWord) {
    char tag = 0;
    stream_.Get(tag);
    const int state = stream_.State();
    if ((state & OLStreamState::kEof) != 0) return Tag::kEnded;
    if (state != 0) return Tag::kBroken;
    if (tag == OLBackReferenceMark) return Tag::kBackReference;
    if (tag != OLNewObjectMark) return Tag::kBroken;
    stream_.Get(classWord);
    return Tag::kNewObject;
  }

  template <class T>
  bool Read(T& value) {
    stream_.Get(value);
    return IsUsable();
  }
  bool Read(OLStringID& stringId) {
    stringId.RestoreFromStream(stream_);
    return IsUsable();
  }

  bool OpenContents() { return ReadMark(OLContentsStartMark); }
  // The state word looked at after the end mark tells of the contents' reads as well.
  bool CloseContents() { return ReadMark(OLContentsEndMark); }
  void RestoreContents(OLCollectable& object) { object.RestoreFromStream(stream_); }

 private:
  bool ReadMark(char expected) {
    char mark = 0;
    stream_.Get(mark);
    return IsUsable() && mark == expected;
  }

  OLInStream& stream_;
};

// Reading the framing from a binary file, which has no state of its own to mark a
// failure with: callers learn of it from the answer.
class FileMedium {
 public:
  explicit FileMedium(OLBinaryFile& file) : file_(file) {}

  bool IsUsable() const { return !file_.HadError() && !file_.AtEndOfFile(); }
  void Fail() {}

  Outcome ReadMagic() {
    int32_t magic = 0;
    if (!file_.ReadValue(magic)) return Outcome::kEnded;
    return magic == OLFileMagic ? Outcome::kRead : Outcome::kFailed;
  }

  Tag ReadTag(uint16_t& classWord) {
    if (!file_.ReadValue(classWord)) return Tag::kEnded;
    return classWord == OLBackReferenceTag ? Tag::kBackReference : Tag::kNewObject;
  }

  template <class T>
  bool Read(T& value) {
    return file_.ReadValue(value);
  }
  bool Read(OLStringID& stringId) { return stringId.RestoreFromFile(file_); }

  bool OpenContents() { return true; }
  // The contents were read whole.
  bool CloseContents() { return IsUsable(); }
  void RestoreContents(OLCollectable& object) { object.RestoreFromFile(file_); }

 private:
  OLBinaryFile& file_;
};

// What one restore call is asked for: the object the caller already holds (a back
// reference must then name it), and whether a new-object frame fills that object.
struct Request {
  OLCollectable* expected;
  bool fillExpected;
};

// The class a new-object frame names. The string id is made only for a frame that
// carries one: an empty string shares one counted representation among all threads, and
// taking and dropping a count on it for every frame would cost more than the frame.
struct FrameClass {
  uint16_t classId = 0;
  std::optional<OLStringID> stringId;
};

template <class Medium>
bool ReadFrameClass(Medium& medium, const OLRestoreTable& table, uint16_t classWord, FrameClass& frameClass) {
  if (classWord == OLNewStringIdTag) return medium.Read(frameClass.stringId.emplace());
  if (classWord == OLStringIdReferenceTag) {
    int32_t index = 0;
    return medium.Read(index) && table.ClassIdAt(index, frameClass.classId);
  }
  frameClass.classId = classWord;
  return true;
}

// The object a new-object frame fills: the caller's own when it is of the stored class,
// else a new one from the factory. Null when there is none.
OLCollectable* ObjectFor(const FrameClass& frameClass, const Request& request, OLRestoreTable& table) {
  OLCollectable* object = nullptr;
  if (request.fillExpected) {
    uint16_t stored = frameClass.stringId ? OLFactoryClassIdOf(*frameClass.stringId) : frameClass.classId;
    if (stored != request.expected->ClassId()) return nullptr;
    object = request.expected;
    table.AppendGiven(object);
  } else {
    object = frameClass.stringId ? OLFactoryCreateByStringId(*frameClass.stringId) : table.Create(frameClass.classId);
    if (object == nullptr) return nullptr;
    table.AppendCreated(object);
  }
  if (frameClass.stringId) table.AppendClassId(object->ClassId());
  return object;
}

template <class Medium>
Outcome ReadBackReference(Medium& medium, OLRestoreTable& table, const Request& request,
                          OLCollectable*& result) {
  int32_t index = 0;
  if (!medium.Read(index) || !table.ObjectAt(index, result)) return Outcome::kFailed;
  table.HandOutReference();
  if (request.expected != nullptr && result != request.expected) return Outcome::kFailed;
  return Outcome::kRead;
}

template <class Medium>
Outcome ReadNewObject(Medium& medium, OLRestoreTable& table, uint16_t classWord, const Request& request,
                      OLCollectable*& result) {
  FrameClass frameClass;
  if (!ReadFrameClass(medium, table, classWord, frameClass) || !medium.OpenContents()) return Outcome::kFailed;
  const uint32_t slot = table.Count();
  OLCollectable* object = ObjectFor(frameClass, request, table);
  if (object == nullptr || !table.EnterFrame()) return Outcome::kFailed;
  medium.RestoreContents(*object);
  table.LeaveFrame();
  if (table.HasFailed() || !medium.CloseContents()) return Outcome::kFailed;
  table.CompleteFrame(slot);
  result = object;
  return Outcome::kRead;
}

template <class Medium>
Outcome ReadFrame(Medium& medium, OLRestoreTable& table, bool outermost, const Request& request,
                  OLCollectable*& result) {
  if (outermost) {
    Outcome magic = medium.ReadMagic();
    if (magic != Outcome::kRead) return magic;
  }
  uint16_t classWord = 0;
  switch (medium.ReadTag(classWord)) {
    case Tag::kEnded:
      // Data that ends before a frame holds no object; inside a graph it is cut short.
      return outermost ? Outcome::kEnded : Outcome::kFailed;
    case Tag::kBroken:
      return Outcome::kFailed;
    case Tag::kBackReference:
      return ReadBackReference(medium, table, request, result);
    case Tag::kNewObject:
      break;
  }
  return ReadNewObject(medium, table, classWord, request, result);
}

template <class Medium>
bool Restore(Medium& medium, OLCollectable*& object, const Request& request, OLRestoreAcceptFunction accept) {
  if (!medium.IsUsable()) return false;
  OLRestoreTableScope table;
  if (table->HasFailed()) return false;
  OLCollectable* result = nullptr;
  Outcome outcome = ReadFrame(medium, *table, table.IsOwner(), request, result);
  if (outcome == Outcome::kRead && result != nullptr && accept != nullptr && !accept(result)) {
    outcome = Outcome::kFailed;
  }
  if (outcome == Outcome::kEnded) return false;
  if (outcome == Outcome::kFailed) {
    // The outermost scope deletes every object this restore created when it closes.
    table->MarkFailed();
    medium.Fail();
    return false;
  }
  object = result;
  return true;
}

// Fails the current restore; the outermost scope then frees what it created.
template <class Medium>
void FailRestore(Medium& medium, OLRestoreTable& table) {
  table.MarkFailed();
  medium.Fail();
}

template <class Medium>
bool Drop(Medium medium, OLCollectable* refused, OLCollectable* kept) {
  OLRestoreTable* table = OLRestoreTableScope::Current();
  if (table == nullptr) {
    // Read by an outermost restore of its own, which has closed: nothing else holds it.
    delete refused;
    return true;
  }
  if (table->Drop(refused, kept) != OLRestoreTable::DropOutcome::kEntangled) return true;
  FailRestore(medium, *table);
  return false;
}

template <class Medium>
void Reject(Medium medium, OLCollectable* refused) {
  if (OLRestoreTable* table = OLRestoreTableScope::Current()) {
    FailRestore(medium, *table);
  } else {
    medium.Fail();
    delete refused;  // as for a drop outside any restore
  }
}

template <class Medium>
OLCollectable* RestoreInto(Medium& medium, OLCollectable* object) {
  if (object == nullptr) return nullptr;
  OLCollectable* result = nullptr;
  return Restore(medium, result, Request{object, true}, nullptr) ? result : nullptr;
}

}  // namespace

OLOutStream& OLSaveObject(OLOutStream& stream, const OLCollectable* object) {
  (object == nullptr ? OLNilObject() : object)->SaveObjectToStream(stream);
  return stream;
}

OLBinaryFile& OLSaveObjectToFile(OLBinaryFile& file, const OLCollectable* object) {
  if (object == nullptr && OLSaveTableScope::Current() != nullptr) {
    // Inside a save the nil object is always the back reference to index 0.
    file.WriteValues(OLNilReferenceBytes, sizeof(OLNilReferenceBytes));
    return file;
  }
  (object == nullptr ? OLNilObject() : object)->SaveObjectToFile(file);
  return file;
}

bool OLTryRestoreObject(OLInStream& stream, OLCollectable*& object, OLRestoreAcceptFunction accept) {
  StreamMedium medium(stream);
  return Restore(medium, object, Request{object, false}, accept);
}

bool OLTryRestoreObject(OLBinaryFile& file, OLCollectable*& object, OLRestoreAcceptFunction accept) {
  // A back reference must name the object the caller holds; the nil object names none.
  if (object == nullptr && OLTryRestoreNilReference(file)) return true;
  FileMedium medium(file);
  return Restore(medium, object, Request{object, false}, accept);
}

// A failed restore fails the medium, whose state the caller reads.
OLInStream& OLRestoreObject(OLInStream& stream, OLCollectable*& object) {
  static_cast<void>(OLTryRestoreObject(stream, object));
  return stream;
}

OLBinaryFile& OLRestoreObjectFromFile(OLBinaryFile& file, OLCollectable*& object) {
  static_cast<void>(OLTryRestoreObject(file, object));
  return file;
}

OLCollectable* OLRestoreObjectInto(OLInStream& stream, OLCollectable* object) {
  StreamMedium medium(stream);
  return RestoreInto(medium, object);
}

OLCollectable* OLRestoreObjectIntoFromFile(OLBinaryFile& file, OLCollectable* object) {
  FileMedium medium(file);
  return RestoreInto(medium, object);
}

bool OLTryRestoreNilReference(OLBinaryFile& file) {
  const OLRestoreTable* table = OLRestoreTableScope::Current();
  return table != nullptr && !table->HasFailed() && !file.HadError() && !file.AtEndOfFile() &&
         file.SkipAheadIfEqual(OLNilReferenceBytes);
}

bool OLRestoreAdopt(const OLCollectable* object) {
  OLRestoreTable* table = OLRestoreTableScope::Current();
  return table == nullptr || table->Adopt(object);
}

bool OLRestoreShare(const OLCollectable* object) {
  OLRestoreTable* table = OLRestoreTableScope::Current();
  return table == nullptr || table->Share(object);
}

bool OLRestoreDrop(OLInStream& stream, OLCollectable* refused, OLCollectable* kept) {
  return Drop(StreamMedium(stream), refused, kept);
}

bool OLRestoreDrop(OLBinaryFile& file, OLCollectable* refused, OLCollectable* kept) {
  return Drop(FileMedium(file), refused, kept);
}

void OLRestoreReject(OLInStream& stream, OLCollectable* refused) { Reject(StreamMedium(stream), refused); }

void OLRestoreReject(OLBinaryFile& file, OLCollectable* refused) { Reject(FileMedium(file), refused); }

OLInStream& operator>>(OLInStream& stream, OLCollectable*& object) {
  OLCollectable* restored = nullptr;
  OLRestoreObject(stream, restored);
  object = restored;
  return stream;
}

OLBinaryFile& operator>>(OLBinaryFile& file, OLCollectable*& object) {
  OLCollectable* restored = nullptr;
  OLRestoreObjectFromFile(file, restored);
  object = restored;
  return file;
}
