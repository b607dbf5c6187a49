#pragma once

#include <cstdint>

class OLInStream;
class OLOutStream;
class OLBinaryFile;

// The root of everything that can sit in a collection of the object library or be saved
// as part of an object graph. A saved object names its class by a 16-bit class id; the
// class factory makes an empty object of that class before its contents are read.
//
// The four persistence operations read and write the object's own contents only; every
// override calls its base class's operation first. The framing around the contents
// (tags, class ids, back references) is written by SaveObjectToStream/SaveObjectToFile.
class OLCollectable {
 public:
  static constexpr uint16_t kClassId = 0x8007;

  OLCollectable() = default;
  OLCollectable(const OLCollectable&) = default;
  OLCollectable& operator=(const OLCollectable&) = default;

  [[nodiscard]] virtual OLCollectable* CreateSameKind() const;
  [[nodiscard]] virtual OLCollectable* CreateCopy() const;
  virtual uint16_t ClassId() const;
  virtual ~OLCollectable();
  // Bytes that the object's own contents take in a binary file.
  virtual uint32_t StoredSize() const;
  // Three-way order; the base orders by address.
  virtual int CompareWith(const OLCollectable* other) const;
  // Equal objects hash equal, so a class that overrides IsEqualTo overrides this too; the
  // base hashes the address.
  virtual uint32_t HashValue() const;
  // The base compares identity.
  virtual bool IsEqualTo(const OLCollectable* other) const;
  virtual void RestoreFromStream(OLInStream& stream);
  virtual void RestoreFromFile(OLBinaryFile& file);
  virtual void SaveToStream(OLOutStream& stream) const;
  virtual void SaveToFile(OLBinaryFile& file) const;

  // Saves this object with its framing; a second occurrence in one save becomes a back
  // reference. Also used directly for objects embedded by value in another object.
  void SaveObjectToStream(OLOutStream& stream) const;
  void SaveObjectToFile(OLBinaryFile& file) const;
  // The bytes SaveObjectToFile would write for this object, framing included.
  uint32_t RecursiveStoredSize() const;

  // The address hash of the base class and of the identity set: a XOR (a >> 3) of the
  // address taken as an unsigned 32-bit value.
  static uint32_t AddressHash(const void* object);
};

// The test that the find-by-test operations of the collections use.
bool OLCollectableIsEqualTest(const void* item, const void* candidate);

// The id the factory answers for a string id that is not registered.
inline constexpr uint16_t OLNoClassId = 0x8000;

// The ids of classes saved by their string id.
inline constexpr uint16_t OLFirstStringIdClassId = 0x9000;
inline constexpr uint16_t OLLastStringIdClassId = 0xF000;

constexpr bool OLIsStringIdClassId(uint16_t id) {
  return id >= OLFirstStringIdClassId && id <= OLLastStringIdClassId;
}

// A fresh id for a class known only by its string id: 0x9000, 0x9001, ... Once the range
// is used up it answers OLNoClassId, never an id outside the range.
[[nodiscard]] uint16_t OLNewStringIdClassId();

// The process-wide object that stands for a null pointer in saved graphs (index 0).
OLCollectable* OLNilObject();
