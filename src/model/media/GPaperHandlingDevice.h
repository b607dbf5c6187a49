#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GDisplayString.h"
#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"

// One paper-handling accessory of the printer: an input device bringing trays or an
// output device bringing bins. The device can exist in several alternative
// configurations, each an attribute composite of trays or bins under a 16-bit number;
// the selected one is the device's contribution to the printer, reached through
// NewIterator. It also records how auto-configuration recognises it in the printer's
// report.
//
// A plain copy (CreateCopy) shares the configurations with its source; a deep copy owns
// copies of them, so that an edit made through it never reaches the source.
class GPaperHandlingDevice : public Persistable<GPaperHandlingDevice, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 1010;
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kBucketCount = 16;

  enum DeviceType : int32_t { kInputDevice = 0, kOutputDevice = 1 };
  enum DetectionMethod : int32_t {
    kNoDetection = 0,
    kReportContainsName = 1,
    kReportEqualsName = 2,
    kTryConfigurations = 3,
  };

  GPaperHandlingDevice();
  // A device that is not optional is always installed, whatever `installed` says.
  GPaperHandlingDevice(const OLCString& name, int32_t deviceType, int32_t optional, int32_t installed,
                       int32_t detectionMethod, int32_t detectionSelectsConfiguration, const int32_t& id);
  GPaperHandlingDevice(uint16_t displayStringId, const OLCString& name, int32_t deviceType, int32_t optional,
                       int32_t installed, int32_t detectionMethod, int32_t detectionSelectsConfiguration,
                       const char* displayText, const char* moduleName, const int32_t& id);
  // Shares the configurations.
  GPaperHandlingDevice(const GPaperHandlingDevice& other);
  GPaperHandlingDevice& operator=(const GPaperHandlingDevice&) = delete;
  ~GPaperHandlingDevice() override;

  // Callers copy it by its own type, which the template cannot return.
  GPaperHandlingDevice* CreateSameKind() const override { return new GPaperHandlingDevice(); }
  GPaperHandlingDevice* CreateCopy() const override { return new GPaperHandlingDevice(*this); }
  uint32_t StoredSize() const override;
  // Compares the fields and the number of configurations, not their contents.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // An iterator over the selected configuration's trays or bins (none when there is no
  // selection); the caller deletes it.
  MCountedPtrIterator* NewIterator() override;
  // Calls nothing and answers 1.
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  // A copy holding deep copies of the configurations (one copy per shared composite).
  MPersistentObject* DeepCopy() const override;

  // Holds a counted reference to the composite under the number, in place of any
  // configuration with that number; the first number added becomes the selection.
  void AddConfiguration(uint16_t number, GAttributeComposite* configuration);
  // Takes the configuration out and hands it to the caller: the composite itself when
  // the device held its last reference, else a copy; null when the number is absent.
  // Removing the selection selects the first remaining configuration, or none.
  MPersistentObject* RemoveConfiguration(uint16_t number);
  // False, with the selection unchanged, when the number is absent.
  bool SelectConfiguration(uint16_t number);
  bool HasConfiguration(uint16_t number) const;
  // The configuration (lent), or null.
  GAttributeComposite* FindConfiguration(uint16_t number) const;
  uint32_t ConfigurationCount() const { return entryCount_; }
  // Clears the list and appends every number in table order.
  void ListConfigurationNumbers(std::vector<uint16_t>& numbers) const;
  int32_t SelectedConfigurationSize() const;
  // The smallest non-zero number of trays or bins among the configurations; 0 for none.
  int32_t MinConfigurationSize() const;
  int32_t MaxConfigurationSize() const;

  void SetOptional(int32_t optional);
  // Refused unless the device is optional.
  bool SetInstalled(int32_t installed);
  // Both answer the previous value.
  int32_t SetDetectionMethod(int32_t method);
  int32_t SetDetectionSelectsConfiguration(int32_t flag);
  void SetDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

  OLCString Name() const { return name_; }
  int32_t DeviceType() const { return deviceType_; }
  int32_t IsOptional() const { return optional_; }
  int32_t IsInstalled() const { return installed_; }
  int32_t DetectionMethod() const { return detectionMethod_; }
  int32_t DetectionSelectsConfiguration() const { return detectionSelectsConfiguration_; }
  uint16_t SelectedConfiguration() const { return selected_; }
  const GDisplayString& DisplayString() const { return displayString_; }

 private:
  struct Entry {
    uint16_t number;
    GCountedPtr configuration;
  };
  // Bucket number % 16, each in insertion order; table order is bucket by bucket.
  using Table = std::array<std::vector<Entry>, kBucketCount>;

  static std::vector<Entry>& BucketOf(Table& table, uint16_t number) { return table[number % kBucketCount]; }
  // Puts the entry in place of one with the same number; answers whether it was new.
  static bool Insert(Table& table, uint16_t number, MPersistentObject* configuration);
  const Entry* FindEntry(uint16_t number) const;
  template <class Visit>
  void ForEachEntry(Visit visit) const;
  void SelectFirstPresent();
  friend class PersistablePart<GPaperHandlingDevice, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  bool RestoreTable(Medium& medium, Table& table, uint32_t& entryCount);

  OLCString name_;
  int32_t deviceType_ = kInputDevice;
  int32_t optional_ = 1;
  int32_t installed_ = 0;
  uint16_t selected_ = 0;
  Table table_;
  uint32_t entryCount_ = 0;
  int32_t detectionMethod_ = kNoDetection;
  int32_t detectionSelectsConfiguration_ = 0;
  GDisplayString displayString_;
};

extern template class PersistablePart<GPaperHandlingDevice, GAttribute>;
