#pragma once

#include <atomic>
#include <cstdint>

#include "ol/strings/OLCString.h"
#include "writers/fonts/GCodeSet.h"

class GPageDescriptionDevice;

// The record of one font a writer sent to the printer: the name it was downloaded under,
// its id, the printer memory it takes (charged to the owning device's budget), the
// characters sent so far, its download state and the use stamp that orders eviction.
// Handles (GFontHandle) share it through its reference count; the writers subclass it
// for their own languages.
class GDownloadedFont {
 public:
  // Download states the writers set.
  enum State : int32_t {
    kNew = 0,
    kResident = 1,  // stays on the printer: freeing it releases only the memory account
    kEvictable = 2,
    kEvictableToo = 3,
  };

  // `owner` is borrowed and must outlive the record.
  GDownloadedFont(GPageDescriptionDevice& owner, const OLCString& name);
  GDownloadedFont(const GDownloadedFont&) = delete;
  GDownloadedFont& operator=(const GDownloadedFont&) = delete;
  virtual ~GDownloadedFont();

  virtual void ClearLoaded() { loaded_ = 0; }
  // Grows the size and reserves as many bytes of the owner's printer memory.
  virtual void AddSize(uint32_t bytes);
  // Takes a font of some size off the printer: unless it is resident the owner removes it
  // by name; its memory goes back to the owner's budget; its size, value 2 and characters
  // are cleared. A record of size 0 is left alone.
  virtual void Free();

  void SetState(int32_t state) { state_ = state; }
  void SetId(int32_t id) { id_ = id; }
  void SetValue1(int16_t value) { value1_ = value; }
  void AddToValue2(int16_t value) { value2_ = static_cast<int16_t>(value2_ + value); }
  void SetUseStamp(uint32_t stamp) { useStamp_ = stamp; }
  void SetValue3(int32_t value) { value3_ = value; }
  void AddCharacter(uint32_t code) { characters_.Add(code); }
  void RemoveCharacter(uint32_t code) { characters_.Remove(code); }
  void SetName(const OLCString& name) { name_ = name; }

  int32_t State() const { return state_; }
  uint32_t Size() const { return size_; }
  int32_t IsLoaded() const { return loaded_; }
  int32_t Id() const { return id_; }
  uint32_t UseStamp() const { return useStamp_; }
  int16_t Value1() const { return value1_; }
  int16_t Value2() const { return value2_; }
  int32_t Value3() const { return value3_; }
  bool HasCharacter(uint32_t code) const { return characters_.Contains(code); }
  int32_t ForEachCharacter(GCodeSet::Visitor visitor, void* user) const { return characters_.ForEach(visitor, user); }
  const OLCString& Name() const { return name_; }
  GPageDescriptionDevice& Owner() const { return owner_; }

 protected:
  // Size, value 2 and the characters sent back to none, the printer memory untouched.
  void ForgetDownload();

 private:
  friend class GFontHandle;
  void Hold() { references_.fetch_add(1); }
  // True when the caller dropped the last reference.
  bool Drop() { return references_.fetch_sub(1) == 1; }

  GPageDescriptionDevice& owner_;
  OLCString name_;
  int32_t id_ = 0;
  int32_t loaded_ = 1;
  int16_t value1_ = -1;
  int16_t value2_ = 0;
  uint32_t size_ = 0;
  uint32_t useStamp_ = 0;
  int32_t state_ = kNew;
  int32_t value3_ = 0;
  GCodeSet characters_;
  std::atomic<int16_t> references_{0};
};
