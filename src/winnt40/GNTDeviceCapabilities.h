#pragma once

#include <cstdint>
#include <optional>

#include "platform/WinTypes.h"

class GNTPaperList;
class GNTUIDriver;
class MPersistentObject;

// The answers of DrvDeviceCapabilities for a UI driver object whose DEVMODE is set: one
// operation per capability index, from the DEVMODE, the configuration, the cached default
// settings and the spooler's forms. An output may be null: the answer is then the count,
// and nothing is written. A given output must be large enough for what the index writes,
// as the caller learns by asking first without one.
class GNTDeviceCapabilities {
 public:
  // The private index of the help record.
  static constexpr WORD kHelpInfo = 23115;
  static constexpr DWORD kHelpInfoSize = 1538;
  static constexpr uint32_t kBinNameCharacters = 24;
  static constexpr uint32_t kPersonalityCharacters = 32;
  // Application flag that hides the resolution codes of the resolution list.
  static constexpr uint32_t kNoResolutionCodes = 0x20000000;

  GNTDeviceCapabilities(GNTUIDriver& driver, GNTPaperList& papers) : driver_(driver), papers_(papers) {}

  // The answer for the index; -1 for an index without an operation.
  DWORD Answer(WORD index, void* output);

 private:
  using Capability = DWORD (GNTDeviceCapabilities::*)(BYTE* output);
  struct Entry {
    WORD index;
    Capability answer;
  };
  static const Entry kTable[];

  DWORD CapFields(BYTE* output);
  DWORD CapPapers(BYTE* output);
  DWORD CapPaperSize(BYTE* output);
  DWORD CapMinExtent(BYTE* output);
  DWORD CapMaxExtent(BYTE* output);
  DWORD CapBins(BYTE* output);
  DWORD CapDuplex(BYTE* output);
  DWORD CapSize(BYTE* output);
  DWORD CapExtra(BYTE* output);
  DWORD CapVersion(BYTE* output);
  DWORD CapDriverVersion(BYTE* output);
  DWORD CapBinNames(BYTE* output);
  DWORD CapEnumResolutions(BYTE* output);
  DWORD CapFileDependencies(BYTE* output);
  DWORD CapTrueType(BYTE* output);
  DWORD CapPaperNames(BYTE* output);
  DWORD CapOrientation(BYTE* output);
  DWORD CapCopies(BYTE* output);
  DWORD CapCollate(BYTE* output);
  DWORD CapPersonality(BYTE* output);
  DWORD CapPrintRate(BYTE* output);
  DWORD CapPrintRateUnit(BYTE* output);
  DWORD CapPrinterMem(BYTE* output);
  DWORD CapMediaReady(BYTE* output);
  DWORD CapStaple(BYTE* output);
  DWORD CapPrintRatePPM(BYTE* output);
  DWORD CapColorDevice(BYTE* output);
  DWORD CapNUp(BYTE* output);
  DWORD CapHelpInfo(BYTE* output);

  // Copies the papers into the outputs given; the count, or -1 when there is none.
  DWORD EnumPapers(BYTE* names, BYTE* numbers, BYTE* sizes);
  // The sources offered, as numbers or as 24-character names; -1 when none, and for the
  // names also when the resource module does not load.
  DWORD EnumBins(bool names, BYTE* output);
  DWORD Extent(int16_t mediaCode);
  MPersistentObject* PhysicalSettings(MPersistentObject* settings);
  std::optional<int16_t> InstalledOption(int32_t id);

  GNTUIDriver& driver_;
  GNTPaperList& papers_;
};
