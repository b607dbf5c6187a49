#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"

class GNTUIDriver;

// The papers an application is offered: every spooler form the printer supports, in the
// spooler's order, then the settings' custom size ("Custom Size", paper number 256). Each
// has a name of up to 64 characters, a DEVMODE paper number and a size in tenths of a
// millimetre. The UI driver object keeps one list and builds it again whenever its paper
// arrays are out of date.
class GNTPaperList {
 public:
  static constexpr uint32_t kNameCharacters = 64;
  // String resource of the custom size's name in the resource module.
  static constexpr uint16_t kCustomSizeName = 10120;

  struct Paper {
    std::array<char16_t, kNameCharacters> name{};
    uint16_t number = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  // Builds the list for the driver's current DEVMODE and the spooler's forms.
  void Rebuild(GNTUIDriver& driver);
  const std::vector<Paper>& Papers() const { return papers_; }

 private:
  std::vector<Paper> papers_;
};
