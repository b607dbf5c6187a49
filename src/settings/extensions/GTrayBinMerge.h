#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/strings/OLCString.h"
#include "settings/extensions/ExtensionInterface.h"

class GDriver;
class GResourceMappingList;
class MAssociationList;
class MPersistentObject;

// Puts an extension's paper trays and output bins into the printer's bin pool and its tray
// and bin maps, or takes them out again. The pool and maps are worked on as copies (the
// stored named objects, else copies of the model's) and reach the printer only through
// Store; the physical settings' accessory names are changed in place, which the caller
// undoes when the registration fails.
//
// Groups are read from the extension's list one after the other: a header record (name
// and entry count) followed by its entries. A group of trays or bins is refused when it
// has no name, a negative count or an entry without a name, and when it would take the
// place of the printer's own: an accessory of the same name, or a tray or bin number the
// maps already hold.
class GTrayBinMerge {
 public:
  // Tray numbers n + 28 up to 47, bin numbers n + 41 up to 70 and PJL bin keys n + 30 up
  // to 59, each compared as an unsigned 16-bit number.
  static constexpr int16_t kTrayOffset = 28;
  static constexpr uint16_t kLastTray = 47;
  static constexpr int16_t kBinOffset = 41;
  static constexpr uint16_t kLastBin = 70;
  static constexpr int16_t kPjlKeyOffset = 30;
  static constexpr int32_t kTrayResourceOffset = 10550;
  static constexpr int16_t kTrayOsIdOffset = 284;

  GTrayBinMerge(GDriver& driver, MPersistentObject* defaultSettings, const KZExtRegistrationTable& table);
  ~GTrayBinMerge();
  GTrayBinMerge(const GTrayBinMerge&) = delete;
  GTrayBinMerge& operator=(const GTrayBinMerge&) = delete;

  // Descriptor flags bit 0 (trays) and bit 1 (bins) say what the extension brings. The
  // status of trays when both are asked and trays failed, else of the part asked; 0 when
  // neither is.
  [[nodiscard]] uint16_t Merge(uint32_t flags);
  [[nodiscard]] uint16_t Unmerge(uint32_t flags);
  // Stores the pool and the maps that were found as named printer data. When one store
  // fails, the ones stored before it get their earlier content back and false is answered.
  [[nodiscard]] bool Store();

 private:
  struct Tray {
    OLCString name;
    int16_t code;
    int16_t pclSource;
  };
  struct Bin {
    OLCString name;
    int16_t code;
    OLCString pjlName;
  };
  template <class Entry>
  struct Group {
    OLCString name;
    std::vector<Entry> entries;
  };
  using TrayGroups = std::vector<Group<Tray>>;
  using BinGroups = std::vector<Group<Bin>>;

  // Reads the groups of an extension's list: a header, then its entries, group after
  // group. False for a null list, a negative count or a record without a name.
  template <class Record, class Entry, class Convert>
  static bool ReadGroups(const Record* list, int16_t groupCount, std::vector<Group<Entry>>& groups, Convert convert);
  uint16_t ReadTrays(uint32_t flags, TrayGroups& groups);
  uint16_t ReadBins(uint32_t flags, BinGroups& groups);
  void FindPoolAndMaps();
  bool HasDevice(const OLCString& name) const;
  uint16_t AddTrays(const TrayGroups& groups);
  uint16_t AddBins(const BinGroups& groups);
  uint16_t RemoveTrays(const TrayGroups& groups);
  uint16_t RemoveBins(const BinGroups& groups);
  void RemoveDevices(const OLCString& name, int32_t deviceType);
  void SetAccessoryName(int32_t id, const OLCString& name);
  void ResetAccessoryName(int32_t id, const OLCString& name);

  GDriver& driver_;
  MPersistentObject* physical_;
  const KZExtRegistrationTable& table_;
  uint16_t personality_;
  std::unique_ptr<MPersistentObject> pool_;
  std::unique_ptr<GResourceMappingList> osTrayMap_;
  std::unique_ptr<MAssociationList> pdlTrayMap_;
  std::unique_ptr<MAssociationList> pjlBinMap_;
  bool storePool_ = false;
};
