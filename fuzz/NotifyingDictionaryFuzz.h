#pragma once
// The keyed event dictionary's restore from outside data, from a binary file
// (NotifyingDictionaryFileFuzzer) or from a virtual stream (NotifyingDictionaryStreamFuzzer,
// whose first input byte picks the stream format).
//
// The dictionary holds a pair before the restore, and its callback keeps the present value
// at every collision with it: whatever the data, that pair must be there afterwards,
// unchanged. A restore that succeeds is saved; the saved form must restore into an empty
// dictionary and save to the very same bytes again. Every value is deleted at the end, so
// that the leak checker of the replay build sees anything a restore left behind.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "GraphRestoreFuzz.h"
#include "model/values/GPersistableLong.h"
#include "writers/fonts/GNotifyingDictionary.h"

namespace fuzz {

inline constexpr uint32_t kPresentKey = 7;
inline constexpr int32_t kPresentNumber = 777;

// Saves into bytes of the format, or restores from them, through the dictionary's own
// file or stream form.
inline Bytes SavedDictionary(GraphFormat format, const GNotifyingDictionary& dictionary) {
  if (format == GraphFormat::kFile) {
    plat::remove(kGraphFile);
    {
      OLBinaryFile file(kGraphFile, "wb+");
      if (dictionary.SaveToFile(file) != 1 || !file.Close()) Report("a dictionary could not be saved to a file");
    }
    return ReadSimulatedFile(kGraphFile);
  }
  OLMemoryStreamBuf buffer;
  {
    std::unique_ptr<OLOutStream> stream = GraphWriter(format, buffer);
    if (dictionary.SaveToStream(*stream) != 1) Report("a dictionary could not be saved to a stream");
    stream->Flush();
  }
  return buffer.Bytes();
}

inline int32_t RestoreDictionary(GraphFormat format, const Bytes& bytes, GNotifyingDictionary& dictionary) {
  if (format == GraphFormat::kFile) {
    WriteSimulatedFile(kGraphFile, bytes.data(), bytes.size());
    OLBinaryFile file(kGraphFile, "rb");
    return dictionary.RestoreFromFile(file);
  }
  OLMemoryStreamBuf buffer(bytes.data(), bytes.size());
  std::unique_ptr<OLInStream> stream = GraphReader(format, buffer);
  return dictionary.RestoreFromStream(*stream);
}

// Deletes every value the dictionary holds but the one given.
inline void DeleteValues(GNotifyingDictionary& dictionary, const MPersistentObject* keep = nullptr) {
  for (uint32_t key : dictionary.Keys()) {
    MPersistentObject* value = dictionary.Remove(key);
    if (value != keep) delete value;
  }
}

inline int FuzzDictionaryRestore(GraphFormat format, const Bytes& bytes) {
  GPersistableLong present(kPresentNumber);
  GNotifyingDictionary dictionary([&present](MPersistentObject*, MPersistentObject* other, uint32_t event) -> uint32_t {
    return event == GNotifyingDictionary::kRestoredCollision && other != &present ? 1 : 0;
  });
  if (dictionary.Insert(kPresentKey, &present) != 1) Report("the present pair could not be added");
  const int32_t restored = RestoreDictionary(format, bytes, dictionary);
  if (dictionary.Find(kPresentKey) != &present || present.Value() != kPresentNumber) {
    Report("a restore lost or changed a pair that was present");
  }
  if (restored == 1) {
    static_cast<void>(dictionary.Remove(kPresentKey));
    const Bytes saved = SavedDictionary(format, dictionary);
    GNotifyingDictionary again;
    if (RestoreDictionary(format, saved, again) != 1) Report("the save of a restored dictionary does not restore");
    if (again.Keys() != dictionary.Keys()) Report("a restored dictionary comes back with other keys");
    const bool same = SavedDictionary(format, again) == saved;
    DeleteValues(again);
    if (!same) Report("a restored dictionary changes when saved and restored again");
  }
  DeleteValues(dictionary, &present);
  return 0;
}

// Seeds: dictionaries of a few numbers and of default-made model objects of several
// classes, one of them under the present key.
inline void WriteDictionarySeeds(GraphFormat format) {
  GNotifyingDictionary numbers;
  for (uint32_t key : {1u, kPresentKey, 0xFFFFFFFFu}) {
    if (numbers.Insert(key, new GPersistableLong(static_cast<int32_t>(key))) != 1) Report("cannot make a seed");
  }
  WriteSeed(SavedDictionary(format, numbers));
  DeleteValues(numbers);

  GNotifyingDictionary objects;
  uint32_t key = 0;
  for (uint32_t id = 0; id <= 0xFFFF && key < 24; ++id) {
    if (OLFactoryInstance()->CreateFunctionFor(static_cast<uint16_t>(id)) == nullptr) continue;
    std::unique_ptr<OLCollectable> object(OLFactoryCreate(static_cast<uint16_t>(id)));
    auto* persistent = dynamic_cast<MPersistentObject*>(object.get());
    if (persistent == nullptr || id % 5 != 0) continue;
    if (objects.Insert(key++, persistent) == 1) static_cast<void>(object.release());
  }
  WriteSeed(SavedDictionary(format, objects));
  DeleteValues(objects);
  WriteSeed({});
}

}  // namespace fuzz
