#pragma once
// The control ids and resource strings of the three font DIMM dialogs.

#include <cstdint>

namespace fontdimms {

inline constexpr int kConfigureDialog = 7100;
inline constexpr int kAddDialog = 7200;
inline constexpr int kErrorDialog = 7300;
inline constexpr uint16_t kConfigureHelpContext = 616;
inline constexpr uint16_t kNoHelpContext = 0xFFFF;

// Configure Font DIMMs.
inline constexpr int kDimmList = 7105;
inline constexpr int kEnableFontButton = 7106;
inline constexpr int kRemoveButton = 7107;
inline constexpr int kFontList = 7109;
inline constexpr int kAddButton = 7110;

// Add Font DIMM.
inline constexpr int kBrowseButton = 7201;
inline constexpr int kNameEdit = 7204;
inline constexpr int kLocationText = 7205;

// Error Configuring DIMM Fonts.
inline constexpr int kDamagedList = 7303;
inline constexpr int kUnsupportedList = 7306;
inline constexpr int kMustInstallList = 7309;

// Strings.
inline constexpr unsigned kEnableFontCaption = 13100;
inline constexpr unsigned kDisableFontCaption = 13101;
inline constexpr unsigned kEnabledSuffix = 13102;
inline constexpr unsigned kDisabledSuffix = 13103;
inline constexpr unsigned kBrowseTitle = 13104;
inline constexpr unsigned kAllFontFilesFilter = 13105;
inline constexpr unsigned kPfmFilter = 13106;
inline constexpr unsigned kFontDataFilter = 13107;
inline constexpr unsigned kPcmFilter = 13109;
// Plus the set number: "DIMM Fonts 1" for set 6.
inline constexpr unsigned kDimmNameBase = 13194;

}  // namespace fontdimms
