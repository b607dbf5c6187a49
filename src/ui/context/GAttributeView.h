#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/context/GChangeRecord.h"

class GUIContext;
class GMedia;
class MPersistentObject;

// The value type through which features and rules read and write attributes of one
// composite by attribute id. A writable view records every change with its context
// before it replaces the attribute, so the change can be undone and propagated; a
// read-only view refuses every write with 0. Lookups find the first attribute of the id
// in a depth-first walk of the composite. A missing attribute is never an error: getters
// answer 0 with a zeroed or empty output, setters 0.
class GAttributeView {
 public:
  GAttributeView() = default;
  GAttributeView(MPersistentObject* composite, GUIContext* context, bool readOnly)
      : composite_(composite), context_(context), readOnly_(readOnly) {}

  void CopyFrom(const GAttributeView& other) { *this = other; }
  MPersistentObject* Composite() const { return composite_; }
  bool IsReadOnly() const { return readOnly_; }

  int GetValue(const int32_t& id, int* out) const;
  // 1 when written or already equal; 0 on a read-only view or without such a value. In
  // the UI state composite a missing value is created first, unrecorded.
  int SetValue(const int32_t& id, int16_t value);
  int GetString(const int32_t& id, OLCString& out) const;
  int GetWString(const int32_t& id, OLWString& out) const;
  int SetString(const int32_t& id, const OLCString& text);
  int SetWString(const int32_t& id, const OLWString& text);
  int GetRangeMaximum(const int32_t& id, int16_t* out) const;
  int GetRangeMinimum(const int32_t& id, int16_t* out) const;
  int GetRangeStep(const int32_t& id, int16_t* out) const;
  int GetRangeValue(const int32_t& id, int16_t* out) const;
  // Adds a value unrecorded when none of the id exists; 1 then and when one exists.
  int AddValue(int16_t value, const int32_t& id);
  // Moves the view into the composite or enumeration of this id; 0 and unchanged when
  // there is none.
  int EnterComposite(const int32_t& id);
  int HasChanged(const int32_t& id) const;
  int NoteChange(const MPersistentObject& attribute, const GAttributePath& path);

  // The media of a paper id at an orientation and resolution: standard ids from the
  // composite's media pool, custom ids (0x4000-17383) through the context's custom
  // sizes (paper id 1 of the pool when that yields nothing); null without a media pool.
  GMedia* GetMedia(int16_t mediaId, int32_t orientation, int16_t xResolution, int16_t yResolution) const;
  GMedia* GetMedia(int16_t mediaId, int32_t orientation, int16_t resolution) const;

  MPersistentObject* FindAttribute(const int32_t& id, uint16_t classId) const;
  MPersistentObject* FindValue(const int32_t& id) const;
  MPersistentObject* FindRange(const int32_t& id) const;
  MPersistentObject* FindString(const int32_t& id) const;
  MPersistentObject* FindEnum(const int32_t& id) const;
  // The composite or enumeration of this id.
  MPersistentObject* FindComposite(const int32_t& id) const;
  MPersistentObject* FindContainer(const int32_t& id) const { return FindComposite(id); }
  MPersistentObject* FindCustomPaperList() const;
  MPersistentObject* FindQuicksetList() const;
  int Exists(const int32_t& id) const;
  int HasValueOfClass(const int32_t& id, uint16_t classId) const;
  // A deep copy the caller owns, or null.
  [[nodiscard]] MPersistentObject* CopyAttribute(const int32_t& id) const;
  // Unrecorded; the composite stores its own deep copy.
  bool ReplaceAttribute(const int32_t& id, const MPersistentObject& attribute);

 private:
  MPersistentObject* Find(const int32_t& id) const;
  bool IsUIState() const;

  MPersistentObject* composite_ = nullptr;
  GUIContext* context_ = nullptr;
  bool readOnly_ = true;
};
